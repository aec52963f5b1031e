/*
 * Builds the settings cell by stacking fixed-height button rows down from y 10, with the hotline
 * number over the fourth row and a yellow sign-out button below. Every row comes from makeRow, so
 * all rows share their size, colours and chevron.
 */
#include "centre/SettingTableViewCell.h"

#include "centre/CentreWidgets.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr int kRowHeight = 50;

// A white row: its title on the left (three leading blanks, as every title of the page
// has), a chevron on the right.
platform::ui::Button* makeRow(QWidget* parent, const QString& objectName, const QString& title,
                              int y) {
    auto* row = new platform::ui::Button(title, parent);
    row->setObjectName(objectName);
    row->setBackgroundColor(Qt::white);
    row->setTitleColor(centre::darkText());
    row->setFontSize(16);
    row->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The width is fixed at 375 whatever the parent's width is.
    row->setGeometry(0, y, 375, kRowHeight);
    auto* chevron = centre::makeLabel(row, {}, QStringLiteral(">"), 16, centre::greyText(),
                                      Qt::AlignRight | Qt::AlignVCenter);
    chevron->setGeometry(330, 0, 30, kRowHeight);
    // Taps on the chevron pass through to the row button under it.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

}  // namespace

SettingTableViewCell::SettingTableViewCell(QWidget* parent) : platform::ui::View(parent) {
    setObjectName(QStringLiteral("settingTableViewCell"));
    // Rows sit 1 point apart within a group and 10 points apart between groups: y runs 10, 61 and
    // 112, then 172 for the hotline, and 262 for the sign-out button.
    int y = 10;
    commonProblemButton =
        makeRow(this, QStringLiteral("commonProblemButton"), QStringLiteral("   常见问题"), y);
    y += kRowHeight + 1;
    TermsOfService =
        makeRow(this, QStringLiteral("TermsOfService"), QStringLiteral("   服务条款"), y);
    y += kRowHeight + 1;
    aboutMeButton =
        makeRow(this, QStringLiteral("aboutMeButton"), QStringLiteral("   关于我们"), y);
    y += kRowHeight + 10;
    ServiceTelButton =
        makeRow(this, QStringLiteral("ServiceTelButton"), QStringLiteral("   客服电话"), y);
    serviceTelLabel = centre::makeLabel(ServiceTelButton, QStringLiteral("serviceTelLabel"),
                                        platform::Settings::shared().hotline(), 15,
                                        centre::greyText(), Qt::AlignRight | Qt::AlignVCenter);
    serviceTelLabel->setGeometry(150, 0, 180, kRowHeight);
    // Like the chevron, the number lets taps fall through, so the whole row acts as one button.
    serviceTelLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    y += kRowHeight + 40;
    quitRegisterButton = centre::makeYellowButton(this, QStringLiteral("quitRegisterButton"),
                                                  QStringLiteral("退出登录"), 17);
    quitRegisterButton->setGeometry(15, y, 345, 46);
}
