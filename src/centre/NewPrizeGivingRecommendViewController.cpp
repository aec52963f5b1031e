/*
 * Builds the referral entry page and opens the referral page from it. viewDidLoad creates a
 * one-row table that shows the picture cell and, beneath it, two outlined buttons. Each button's
 * click goes through RecommendUser or RecommendPostman to openReferral. openReferral creates a
 * RecommendControllerNew, sets its selectState and asks for it to be pushed.
 */
#include "centre/NewPrizeGivingRecommendViewController.h"

#include <QWidget>

#include "centre/CentreWidgets.h"
#include "centre/NewPrizeGivingRecommendCell.h"
#include "centre/RecommendControllerNew.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

NewPrizeGivingRecommendViewController::NewPrizeGivingRecommendViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void NewPrizeGivingRecommendViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("推荐有奖"));
    QWidget* root = view();
    const int w = root->width();

    auto* table = new platform::ui::TableView(root);
    NewPrizeGivingRecommendTableView = table;
    table->setObjectName(QStringLiteral("NewPrizeGivingRecommendTableView"));
    // The table is exactly one row high, starting under the 64-point bar, so the picture never
    // scrolls.
    table->setGeometry(0, 64, w, kRowHeight);
    table->registerCell(QString::fromLatin1(NewPrizeGivingRecommendCell::kIdentifier),
                        [] { return new NewPrizeGivingRecommendCell; });
    table->setRowHeight(kRowHeight);
    table->setNumberOfRows([] { return 1; });
    // The cell is static: it is only dequeued, never configured.
    table->setCellForRow([](platform::ui::TableView* t, int) {
        return t->dequeueReusableCell(
            QString::fromLatin1(NewPrizeGivingRecommendCell::kIdentifier));
    });
    table->reloadData();

    auto makeButton = [&](const char* name, const char* title, int x) {
        auto* button = new platform::ui::Button(QString::fromUtf8(title), root);
        button->setObjectName(QString::fromLatin1(name));
        button->setTitleColor(QColor(255, 160, 46));
        button->setFontSize(17);
        button->setBackgroundColor(Qt::white);
        button->setCornerRadius(5);
        button->setBorder(1, QColor(255, 160, 46));
        // The two buttons share the width minus 45 points. At w = 375 each is 165 wide: the left
        // one spans 15 to 180 and the right one 194 to 359. Both sit at y 615, 9 points below the
        // table.
        button->setGeometry(x, 64 + kRowHeight + 9, (w - 45) / 2, 44);
        return button;
    };
    RecommendUserButton = makeButton("RecommendUserButton", "推荐用户", 15);
    RecommendPostmanButton = makeButton("RecommendPostmanButton", "推荐跑客", w / 2 + 7);
    connect(RecommendUserButton, &QAbstractButton::clicked, this, [this] { RecommendUser(); });
    connect(RecommendPostmanButton, &QAbstractButton::clicked, this,
            [this] { RecommendPostman(); });
}

void NewPrizeGivingRecommendViewController::RecommendUser() { openReferral(0); }
void NewPrizeGivingRecommendViewController::RecommendPostman() { openReferral(1); }

void NewPrizeGivingRecommendViewController::openReferral(int selectState) {
    auto* page = new RecommendControllerNew;
    // 0 selects the user tab and 1 the courier tab; the value is set before the page is handed to
    // askPush.
    page->selectState = selectState;
    askPush(page);
}
