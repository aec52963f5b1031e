/*
 * Shows one earlier feedback and the service's answer on two white cards: a top card with the
 * feedback's tag title and time, and a lower card with the answer text and its time. The labels
 * are built in viewDidLoad and filled at once from `suggestion`, so that record has to be set
 * before the view loads; later changes to it are not shown. The back button pops the page.
 */
#include "centre/SuggestDetailsAndBackgroundMessages.h"

#include <QPlainTextEdit>

#include "centre/ReportPictures.h"
#include "centre/SuggestionTags.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/View.h"

namespace {

constexpr int kWidth = platform::ui::PhoneWindow::kWidth;

// Plain-text labels show the feedback and its times exactly as received, with no rich-text
// interpretation.
platform::ui::Label* label(QWidget* parent, const char* name, qreal size, const QColor& colour) {
    auto* l = new platform::ui::Label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFontSize(size);
    l->setTextColor(colour);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Builds a white card with rounded corners and a 12-pixel margin on each side of the page.
platform::ui::View* card(QWidget* parent, int y, int height) {
    auto* v = new platform::ui::View(parent);
    v->setBackgroundColor(Qt::white);
    v->setCornerRadius(6);
    v->setGeometry(12, y, kWidth - 24, height);
    return v;
}

}  // namespace

SuggestDetailsAndBackgroundMessages::SuggestDetailsAndBackgroundMessages(QObject* parent)
    : platform::ui::ViewController(parent) {}

void SuggestDetailsAndBackgroundMessages::viewDidLoad() {
    view()->setObjectName(QStringLiteral("SuggestDetailsAndBackgroundMessages"));
    static_cast<platform::ui::View*>(view())->setBackgroundColor(QColor(240, 241, 243));
    setTitle(QString::fromUtf8("客服解答"));
    // The back item first tries the image by name. When that gives a null image, the report
    // picture of the same name is loaded at 22×22, so the button is never left blank.
    auto* back = platform::ui::BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"),
                                                        [this] { returnUp(); });
    if (back->image().isNull())
        back->setImage(reports::reportPicture(QStringLiteral("fanhui_btn_down@3x"), QSize(22, 22)));
    navigationItem()->setLeftBarButtonItem(back);

    const QColor dark(51, 51, 51), grey(153, 153, 153);
    // The feedback card spans y 76 to 172. Its caption, tag title and time sit at 10, 34 and 64
    // inside it.
    auto* mine = card(view(), 76, 96);
    auto* mineCaption = label(mine, "suggestionCaption", 13, grey);
    mineCaption->setText(QString::fromUtf8("我的反馈"));
    mineCaption->setGeometry(16, 10, 200, 20);
    userSuggestion = label(mine, "userSuggestion", 17, dark);
    userSuggestion->setGeometry(16, 34, mine->width() - 32, 26);
    createTimeLabel = label(mine, "createTimeLabel", 13, grey);
    createTimeLabel->setGeometry(16, 64, mine->width() - 32, 20);

    // The answer card starts at 184, leaving a 12-pixel gap below the feedback card at 76 + 96.
    auto* reply = card(view(), 184, 290);
    auto* replyCaption = label(reply, "answerCaption", 13, grey);
    replyCaption->setText(QString::fromUtf8("客服回复"));
    replyCaption->setGeometry(16, 10, 200, 20);
    // A read-only plain-text editor shows the answer, so a long answer can be scrolled inside its
    // 220-pixel box rather than cut off.
    answerOfSuggestion = new QPlainTextEdit(reply);
    answerOfSuggestion->setObjectName(QStringLiteral("answerOfSuggestion"));
    answerOfSuggestion->setReadOnly(true);
    answerOfSuggestion->setFrameShape(QFrame::NoFrame);
    answerOfSuggestion->setFont(platform::ui::systemFont(15));
    answerOfSuggestion->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: white; color: rgb(51,51,51); }"));
    answerOfSuggestion->setGeometry(12, 34, reply->width() - 24, 220);
    answerTimeLabel = label(reply, "answerTimeLabel", 13, grey);
    answerTimeLabel->setGeometry(16, 260, reply->width() - 32, 20);

    // The title comes from titleOf, so only the last tag that is set is shown.
    userSuggestion->setText(suggestions::titleOf(suggestion));
    createTimeLabel->setText(suggestion.createAt);
    answerOfSuggestion->setPlainText(suggestion.answer);
    answerTimeLabel->setText(suggestion.answerAt);
}

void SuggestDetailsAndBackgroundMessages::returnUp() { askPop(); }
