/*
 * Builds the mine page's cell with fixed geometry for a 375-point width. It holds the courier
 * header (head photo, name, level badge, phone) over a yellow band painted behind it, a balance
 * panel, an order-list button and four figure columns. Labels come from centre::makeLabel and are
 * made transparent to mouse events, so presses reach the areas and buttons beneath them. Named
 * members expose the widgets and tappable areas to the code that fills and wires the cell. Values
 * start as placeholders: "0.0", "0" and "0%".
 */
#include "centre/MineDetailCell.h"

#include <QPainter>

#include "centre/CentreWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

// This is the fill of the level badge.
const QColor kBlueGrey(60, 74, 89);

// A white rounded card for the money and figures areas. An empty name leaves the card unnamed.
platform::ui::View* panel(QWidget* parent, const QString& name, const QRect& frame) {
    auto* view = new platform::ui::View(parent);
    if (!name.isEmpty()) view->setObjectName(name);
    view->setBackgroundColor(Qt::white);
    view->setCornerRadius(8);
    view->setGeometry(frame);
    return view;
}

// A label that lets taps through to the area under it.
platform::ui::Label* passive(platform::ui::Label* label) {
    // With mouse events passing through, a press on a label's text reaches the view or button
    // beneath it, such as the order-list button under its two texts.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

MineDetailCell::MineDetailCell(QWidget* parent)
    : platform::ui::TableViewCell(QString::fromLatin1(kIdentifier), parent) {
    using centre::makeLabel;
    setBackgroundColor(centre::pageGrey());

    // The courier: the area that leads to the profile page.
    mineLoginView = new platform::ui::View(this);
    mineLoginView->setObjectName(QStringLiteral("mineLoginView"));
    // The header area spans the top 128 points. The yellow band painted in paintEvent is 176
    // points tall, so it also runs under the top of the balance panel at 132.
    mineLoginView->setGeometry(0, 0, 375, 128);
    userIconImageView = new platform::ui::ImageView(mineLoginView);
    userIconImageView->setObjectName(QStringLiteral("userIconImageView"));
    userIconImageView->setGeometry(20, 28, 70, 70);
    // A corner radius of half the 70-point side makes the photo a circle.
    userIconImageView->setCornerRadius(35);
    userIconImageView->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
    userIconImageView->setBackgroundColor(Qt::white);
    postmanNameLabel = passive(makeLabel(mineLoginView, QStringLiteral("postmanNameLabel"),
                                         QString(), 19, centre::darkText()));
    postmanNameLabel->setFontSize(19, true);
    postmanNameLabel->setGeometry(106, 34, 200, 28);
    postmanLabel =
        passive(makeLabel(mineLoginView, QStringLiteral("postmanLabel"),
                          QString::fromUtf8("初级跑客"), 12, Qt::white, Qt::AlignHCenter));
    postmanLabel->setBackgroundColor(kBlueGrey);
    postmanLabel->setCornerRadius(10);
    // The phone label starts 10 points after the badge ends at 106 + 76 = 182.
    postmanLabel->setGeometry(106, 68, 76, 20);
    postmanPhoneLabel = passive(makeLabel(mineLoginView, QStringLiteral("postmanPhoneLabel"),
                                          QString(), 15, centre::darkText()));
    postmanPhoneLabel->setGeometry(192, 66, 130, 24);
    // The right-hand chevron of the header is drawn as a text glyph rather than a picture.
    passive(makeLabel(mineLoginView, QStringLiteral("mineLoginHint"), QString::fromUtf8("›"), 30,
                      centre::darkText(), Qt::AlignRight))
        ->setGeometry(320, 44, 36, 40);

    // Nothing of this page answers the header's back button: it stays out of sight.
    mineBackButton = new platform::ui::Button(this);
    mineBackButton->setObjectName(QStringLiteral("mineBackButton"));
    mineBackButton->setGeometry(0, 0, 44, 44);
    mineBackButton->hide();

    // The money area.
    balanceView = panel(this, QStringLiteral("balanceView"), QRect(12, 132, 351, 78));
    mineMyMoneyLabel = passive(makeLabel(balanceView, QStringLiteral("mineMyMoneyLabel"),
                                         QString::fromUtf8("我的账户"), 14, centre::greyText()));
    mineMyMoneyLabel->setGeometry(18, 12, 150, 20);
    mineBalanceLabel = passive(makeLabel(balanceView, QStringLiteral("mineBalanceLabel"),
                                         QStringLiteral("0.0"), 26, Qt::black));
    mineBalanceLabel->setFontSize(26, true);
    mineBalanceLabel->setGeometry(18, 36, 220, 32);
    passive(makeLabel(balanceView, QStringLiteral("balanceHint"), QString::fromUtf8("查看详情 ›"),
                      14, centre::greyText(), Qt::AlignRight))
        ->setGeometry(231, 28, 104, 22);

    // The order lists.
    allOrderList = new platform::ui::Button(this);
    allOrderList->setObjectName(QStringLiteral("allOrderList"));
    allOrderList->setBackgroundColor(Qt::white);
    allOrderList->setCornerRadius(8);
    allOrderList->setGeometry(12, 220, 351, 50);
    passive(makeLabel(allOrderList, QStringLiteral("allOrderLabel"), QString::fromUtf8("我的订单"),
                      16, centre::darkText()))
        ->setGeometry(18, 0, 160, 50);
    passive(makeLabel(allOrderList, QStringLiteral("allOrderHint"), QString::fromUtf8("全部订单 ›"),
                      14, centre::greyText(), Qt::AlignRight))
        ->setGeometry(231, 14, 104, 22);

    // The figures.
    auto* figures = panel(this, QStringLiteral("figuresView"), QRect(12, 280, 351, 98));
    const struct {
        const char* area;
        const char* value;
        const char* caption;
    } columns[] = {
        {"orderCountView", "orderCountLabel", "未完成订单"},
        {"feedbackRateView", "feedbackRateLabel", "好评率"},
        {"creditValuesView", "creditLabel", "信用值"},
        {"integralView", "minePointsLabel", "积分"},
    };
    // Each column is 87 points wide (351 / 4 rounded down), so the four columns cover 348 of the
    // panel's 351 points.
    const int columnWidth = 351 / 4;
    platform::ui::View* areas[4] = {};
    platform::ui::Label* values[4] = {};
    for (int i = 0; i < 4; ++i) {
        auto* area = new platform::ui::View(figures);
        area->setObjectName(QString::fromLatin1(columns[i].area));
        area->setGeometry(i * columnWidth, 0, columnWidth, 98);
        // Values and areas are kept by index so that the members below can be assigned in column
        // order.
        values[i] = passive(makeLabel(area, QString::fromLatin1(columns[i].value),
                                      QStringLiteral("0"), 20, Qt::black, Qt::AlignHCenter));
        values[i]->setFontSize(20, true);
        values[i]->setGeometry(0, 22, columnWidth, 28);
        passive(makeLabel(area, {}, QString::fromUtf8(columns[i].caption), 13, centre::greyText(),
                          Qt::AlignHCenter))
            ->setGeometry(0, 56, columnWidth, 20);
        areas[i] = area;
    }
    // Members map to the table above by position: 0 is the order count, 1 the feedback rate, 2 the
    // credit and 3 the points.
    orderCountLabel = values[0];
    feedbackRateView = areas[1];
    feedbackRateLabel = values[1];
    creditValuesView = areas[2];
    creditLabel = values[2];
    integralView = areas[3];
    minePointsLabel = values[3];
    // The feedback rate starts as a percentage instead of the plain "0" of the other columns.
    feedbackRateLabel->setText(QStringLiteral("0%"));
}

void MineDetailCell::paintEvent(QPaintEvent* event) {
    // The base class paints first, and then the band goes over the cell's grey background. Child
    // widgets paint after their parent, so the header and panels still show on top.
    platform::ui::TableViewCell::paintEvent(event);
    QPainter p(this);
    // The band is the full width and 176 points high, reaching 44 points into the balance panel,
    // whose top is at 132.
    p.fillRect(QRect(0, 0, width(), 176), centre::yellow());
}
