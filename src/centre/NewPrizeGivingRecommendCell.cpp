/*
 * Draws the fixed, 375-wide picture row of the referral page. The constructor places the title,
 * the subtitle and three reward/amount label pairs at absolute positions. paintEvent draws the
 * gradient ground, a gift box, coins, a white panel behind each reward pair and a footnote. The
 * labels and the panels both use y = 300 + 70·i, so the two must change together.
 */
#include "centre/NewPrizeGivingRecommendCell.h"

#include <QLinearGradient>
#include <QPainter>

#include "centre/CentreWidgets.h"
#include "platform/ui/Label.h"

NewPrizeGivingRecommendCell::NewPrizeGivingRecommendCell(QWidget* parent)
    : platform::ui::TableViewCell(QString::fromLatin1(kIdentifier), parent) {
    auto* title = centre::makeLabel(this, QStringLiteral("recommendTitleLabel"),
                                    QString::fromUtf8("推荐有奖"), 34, Qt::white, Qt::AlignHCenter);
    title->setFontSize(34, true);
    title->setGeometry(0, 196, 375, 48);
    centre::makeLabel(this, QStringLiteral("recommendSubtitleLabel"),
                      QString::fromUtf8("邀请好友加入，现金奖励拿不停"), 16, QColor(120, 60, 0),
                      Qt::AlignHCenter)
        ->setGeometry(0, 248, 375, 24);
    // Each entry pairs a reward's condition with its amount. The count of 3 must match the loops
    // here and in paintEvent.
    const char* rewards[][2] = {
        {"推荐新用户注册", "奖励1元"},
        {"推荐用户下满10单", "奖励50元"},
        {"推荐跑客接首单", "奖励10元"},
    };
    for (int i = 0; i < 3; ++i) {
        // Rows start at 300, 370 and 440. Each label is 36 high, placed 12 below its panel's top,
        // which centres it in the 60-high panel.
        const int y = 300 + 70 * i;
        centre::makeLabel(this, QStringLiteral("recommendRewardLabel%1").arg(i),
                          QString::fromUtf8(rewards[i][0]), 16, centre::darkText())
            ->setGeometry(56, y + 12, 180, 36);
        auto* amount = centre::makeLabel(this, QStringLiteral("recommendAmountLabel%1").arg(i),
                                         QString::fromUtf8(rewards[i][1]), 18, QColor(240, 90, 40),
                                         Qt::AlignRight);
        amount->setFontSize(18, true);
        amount->setGeometry(220, y + 12, 100, 36);
    }
}

void NewPrizeGivingRecommendCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs vertically over the cell's whole height, from the lighter yellow at the
    // top to the orange at the bottom.
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(255, 200, 40));
    ground.setColorAt(1, QColor(255, 150, 46));
    p.fillRect(rect(), ground);

    // A gift box with its ribbon.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 70, 60));
    p.drawRoundedRect(QRectF(137, 92, 100, 80), 8, 8);
    p.setBrush(QColor(225, 50, 45));
    p.drawRoundedRect(QRectF(129, 70, 116, 28), 6, 6);
    p.setBrush(QColor(255, 226, 90));
    p.drawRect(QRectF(180, 70, 14, 102));
    p.drawEllipse(QRectF(158, 44, 28, 28));
    p.drawEllipse(QRectF(188, 44, 28, 28));
    // Coins around it.
    p.setBrush(QColor(255, 236, 140));
    for (const QPointF& c :
         {QPointF(95, 120), QPointF(282, 96), QPointF(300, 150), QPointF(78, 70)})
        p.drawEllipse(c, 12, 12);

    // White panels under the reward lines.
    p.setBrush(QColor(255, 255, 255, 235));
    // The panels span x 40 to 335, which contains both the reward labels (56 to 236) and the
    // amounts (220 to 320).
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(40, 300 + 70 * i, 295, 60), 10, 10);
    p.setPen(QColor(150, 80, 0));
    p.setFont(QFont(font().family(), 12));
    // The footnote sits at y 508 to 528, below the last panel, which ends at 500, and inside the
    // 542-point row.
    p.drawText(QRectF(0, 508, 375, 20), Qt::AlignCenter,
               QString::fromUtf8("奖励在条件达成后的次日发放到您的账户"));
}
