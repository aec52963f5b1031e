/*
 * Creates the submit row: one yellow, white-titled, round-cornered button, 335 wide at (20, 20),
 * which leaves 24 below it in the 90-high row; the photo screen connects its press.
 */
#include "application/UploadButtonCell.h"

#include "application/ApplicationViews.h"
#include "platform/ui/Button.h"

UploadButtonCell::UploadButtonCell(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UploadButtonCell"));
    affirmSubmitButton = new platform::ui::Button(QStringLiteral("确认提交"), this);
    affirmSubmitButton->setObjectName(QStringLiteral("affirmSubmitButton"));
    affirmSubmitButton->setFontSize(18, true);
    affirmSubmitButton->setTitleColor(Qt::white);
    affirmSubmitButton->setBackgroundColor(application::yellow());
    affirmSubmitButton->setCornerRadius(6);
    affirmSubmitButton->setGeometry(20, 20, 335, 46);
}
