/*
 * Runs the balance page. viewDidLoad lays out the balance area, the card row and the withdraw
 * button at fixed positions. viewWillAppear starts the overlay and a 30 s countdown and requests
 * the profile; on success the profile is stored in `getModel` and fills the labels. The buttons
 * read the stored profile through shownPostman, which gives zeros before any reply. A confirmed
 * withdrawal goes through withdraw, which passes a changes::Send through the `withdrawal_` guard
 * and settles an uncertain outcome by comparing a fresh balance with the balance shown before.
 */
#include "centre/BalanceAndCardViewController.h"

#include <QJsonObject>
#include <QLineEdit>

#include <cmath>

#include "centre/AccountListViewController.h"
#include "centre/BindingCardsViewController.h"
#include "centre/CentreWidgets.h"
#include "centre/ProfileRequest.h"
#include "core/ChangeList.h"
#include "core/ChangeReadBack.h"
#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/RequestScreen.h"
#include "core/SessionCookie.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"

BalanceAndCardViewController::BalanceAndCardViewController(QObject* parent)
    : RequestScreen(parent) {}

void BalanceAndCardViewController::viewDidLoad() {
    using centre::makeLabel;
    setTitle(QString::fromUtf8("我的余额"));
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(centre::pageGrey());

    // The balance area: yellow, the balance large, the total revenue below it.
    BalanceDetailsView = new platform::ui::View(root);
    BalanceDetailsView->setObjectName(QStringLiteral("BalanceDetailsView"));
    BalanceDetailsView->setBackgroundColor(centre::yellow());
    BalanceDetailsView->setGeometry(0, 64, 375, 180);
    makeLabel(BalanceDetailsView, {}, QString::fromUtf8("账户余额（元）"), 14, centre::darkText())
        ->setGeometry(20, 18, 200, 20);
    makeLabel(BalanceDetailsView, QStringLiteral("billsHint"), QString::fromUtf8("账单明细 >"), 14,
              centre::darkText(), Qt::AlignRight)
        ->setGeometry(235, 18, 120, 20);
    balanceLabel = makeLabel(BalanceDetailsView, QStringLiteral("balanceLabel"),
                             QStringLiteral("0.0"), 44, Qt::black);
    balanceLabel->setGeometry(20, 46, 335, 56);
    auto* line = new platform::ui::View(BalanceDetailsView);
    line->setBackgroundColor(QColor(0, 0, 0, 30));
    line->setGeometry(20, 116, 335, 1);
    makeLabel(BalanceDetailsView, {}, QString::fromUtf8("累计收入（元）"), 14, centre::darkText())
        ->setGeometry(20, 130, 140, 30);
    totalRevenueLabel = makeLabel(BalanceDetailsView, QStringLiteral("totalRevenueLabel"),
                                  QStringLiteral("0.0"), 20, Qt::black, Qt::AlignRight);
    totalRevenueLabel->setGeometry(160, 130, 195, 30);

    // The card row.
    auto* card = new platform::ui::View(root);
    card->setObjectName(QStringLiteral("cardView"));
    card->setBackgroundColor(Qt::white);
    card->setGeometry(0, 256, 375, 60);
    makeLabel(card, {}, QString::fromUtf8("银行卡"), 16, centre::darkText())
        ->setGeometry(15, 0, 60, 60);
    // The row reads kUnbound until a profile with a card and a number of at least 4 characters
    // arrives.
    cardsNumberLabel = makeLabel(card, QStringLiteral("cardsNumberLabel"),
                                 QString::fromUtf8(kUnbound), 15, centre::greyText());
    cardsNumberLabel->setGeometry(78, 0, 200, 60);
    bindingButton = new platform::ui::Button(QString::fromUtf8("绑定/更换"), card);
    bindingButton->setObjectName(QStringLiteral("bindingButton"));
    bindingButton->setTitleColor(centre::darkText());
    bindingButton->setBorder(1, centre::yellow());
    bindingButton->setCornerRadius(5);
    bindingButton->setFontSize(14);
    bindingButton->setGeometry(282, 14, 80, 32);

    getMoneyButton = centre::makeYellowButton(root, QStringLiteral("getMoneyButton"),
                                              QString::fromUtf8("提现"), 18);
    getMoneyButton->setGeometry(15, 346, 345, 46);
    makeLabel(root, QStringLiteral("withdrawHint"),
              QString::fromUtf8("余额超过100元可提现，提现金额为100的整数倍"), 13,
              centre::greyText(), Qt::AlignHCenter)
        ->setGeometry(15, 400, 345, 20);

    // The context object `this` drops these connections when the controller is destroyed.
    connect(getMoneyButton, &QAbstractButton::clicked, this, [this] { getMoneyButtonAction(); });
    connect(bindingButton, &QAbstractButton::clicked, this, [this] { bindingButtonAction(); });

    setWarningView();
    // The gesture covers the whole yellow area, the "账单明细 >" hint included, so a tap anywhere on
    // it opens the bills.
    platform::ui::TapGesture::attach(BalanceDetailsView, [this] { tapclick(); });
}

void BalanceAndCardViewController::viewWillAppear(bool) {
    // The overlay and the watchdog start before the request is sent. The refresh after a
    // successful withdrawal also comes through here, so it gets its own overlay and countdown.
    showProgress();
    countDownTime(30);
    getPostmanDetailsForNetWork();
}

void BalanceAndCardViewController::getPostmanDetailsForNetWork() {
    centre::requestProfile(this, lazyManager(manager_), QStringLiteral("余额"),
                           [this](GetPostmanDetailsModel model, const QJsonValue&) {
                               // `getModel` changes only when this success routine runs, and fill
                               // reads the courier record that has just been stored.
                               getModel = std::move(model);
                               fill(*getModel.postman);
                           });
}

QString BalanceAndCardViewController::maskedCardNumber(const QString& number) {
    // For 4 to 7 characters the two ends overlap: "12345" gives "1234************2345". A 16-digit
    // "6222021234567890" gives "6222************7890".
    if (number.size() < 4) return QString();
    return number.left(4) + QStringLiteral("************") + number.right(4);
}

void BalanceAndCardViewController::fill(const returnPostman& postman) {
    // Both figures are shown with one decimal: 123.456 becomes "123.5".
    balanceLabel->setText(QString::asprintf("%.1f", postman.balance));
    totalRevenueLabel->setText(QString::asprintf("%.1f", postman.lucre));
    // With a card, a null mask (a number shorter than 4 characters) leaves the label at its
    // previous text. Without a card, the label goes back to kUnbound and the binding button's
    // alpha is set to 1.
    if (postman.bankCards != 0) {
        const QString masked = maskedCardNumber(postman.bankNumber);
        if (!masked.isNull()) cardsNumberLabel->setText(masked);
    } else {
        cardsNumberLabel->setText(QString::fromUtf8(kUnbound));
        platform::ui::setAlpha(bindingButton, 1);
    }
}

returnPostman BalanceAndCardViewController::shownPostman() const {
    // Before the first reply every figure reads as zero: a courier without a card.
    return getModel.postman ? *getModel.postman : returnPostman{};
}

// Each tap creates a new bills screen.
void BalanceAndCardViewController::tapclick() { askPush(new AccountListViewController); }

void BalanceAndCardViewController::getMoneyButtonAction() {
    // While the guard blocks, the press does nothing. This comes before every other check, so it
    // does not even reach the card-binding page.
    if (withdrawal_.blocks()) return;
    const returnPostman postman = shownPostman();
    if (postman.bankCards == 0) {
        askPush(new BindingCardsViewController);
        return;
    }
    // The negated comparison also refuses a NaN balance. Exactly 100.0 is refused, and 100.5 opens
    // the dialog.
    if (!(postman.balance > 100.0)) {
        toast(QString::fromUtf8(kTooLittle));
        return;
    }
    // A new dialog and new fields are built for each press. `password` and `amount` are QPointers,
    // so they become null if those fields are deleted.
    withdrawAlert = new platform::ui::CustomAlertView(createView(), true);
    withdrawAlert->show(view());
}

QWidget* BalanceAndCardViewController::createView() {
    auto* content = new platform::ui::View;
    content->setObjectName(QStringLiteral("withdrawView"));
    content->setBackgroundColor(Qt::white);
    content->resize(250, 138);
    const QColor fieldGrey(229, 229, 229);
    password =
        centre::makeField(content, QStringLiteral("password"), QString::fromUtf8("请输入提现密码"),
                          14, fieldGrey, Qt::AlignHCenter);
    // The password field masks what is typed; both fields are sent as plain text in the body.
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(15, 15, 220, 30);
    amount = centre::makeField(content, QStringLiteral("amount"),
                               QString::fromUtf8("请输入提现金额（100的整数）"), 14, fieldGrey,
                               Qt::AlignHCenter);
    amount->setGeometry(15, 53, 220, 30);
    auto* cancel = centre::makeYellowButton(content, QStringLiteral("cancelTipButton"),
                                            QStringLiteral("取消"), 14);
    cancel->setGeometry(15, 93, 75, 30);
    auto* confirm = centre::makeYellowButton(content, QStringLiteral("addTipButton"),
                                             QStringLiteral("确定"), 14);
    confirm->setGeometry(140, 93, 75, 30);
    connect(cancel, &QAbstractButton::clicked, this, [this] { cancelTipButton(); });
    connect(confirm, &QAbstractButton::clicked, this, [this] { addTipButton(); });
    return content;
}

void BalanceAndCardViewController::cancelTipButton() {
    if (withdrawAlert) withdrawAlert->close();
}

void BalanceAndCardViewController::addTipButton() {
    // The fields go with the dialog: their texts are read before it closes.
    const QString amountText = amount ? amount->text() : QString();
    const QString passwordText = password ? password->text() : QString();
    if (withdrawAlert) withdrawAlert->close();
    withdraw(amountText, passwordText);
}

void BalanceAndCardViewController::postManShenQingTiXian() {
    // Same request as the dialog's confirm button, but the dialog is not closed.
    withdraw(amount ? amount->text() : QString(), password ? password->text() : QString());
}

namespace {

// The balance a profile reply gives, when it gives one that reads as a number.
bool balanceOf(const QJsonValue& reply, double* balance) {
    // A refused reply returns false and leaves `*balance` as the caller set it.
    if (!RequestScreen::isSuccess(reply)) return false;
    const QJsonValue value =
        reply.toObject().value(QLatin1String("postman")).toObject().value(QLatin1String("balance"));
    bool number = value.isDouble();
    *balance = number ? value.toDouble() : value.toString().trimmed().toDouble(&number);
    // The isfinite test rejects an infinite value, so every caller can compare the balance
    // arithmetically.
    return number && std::isfinite(*balance);
}

}  // namespace

void BalanceAndCardViewController::withdraw(const QString& amountText,
                                            const QString& passwordText) {
    // Both exactly as typed; the server decides what it accepts.
    const QJsonObject body{{"amount", amountText}, {"password", passwordText}};
    // A withdrawal made takes its amount from the balance this page shows.
    const double before = shownPostman().balance;
    bool number = false;
    // The parsed amount is used only by the judge below; the body keeps the raw text.
    const double amountValue = amountText.trimmed().toDouble(&number);
    changes::Send change;
    change.logName = QStringLiteral("提现");
    // The request captures a copy of `body`; the body is always read from the fields at press
    // time, not from later edits.
    change.request = [this, body](auto success, auto failure) {
        lazyManager(manager_)->POST(api::withdraw(), body, std::move(success), std::move(failure));
    };
    // Only a balance read that settles it counts: the amount gone from the balance shown is a
    // withdrawal made, the balance shown unchanged one not made. Any other balance (earnings
    // came or went meanwhile, or one that does not read as a number) tells nothing, and the
    // courier is told so.
    change.check = changes::profile([](const returnPostman&) { return false; });
    // Worked cases with 350 shown before and amount "200": a balance read of 150 gives Made, 350
    // gives NotMade, and 180 gives Unknown. The 0.005 tolerance absorbs floating-point rounding.
    // An amount of "abc", "0" or "-100", or a read that is not a finite number, always gives
    // Unknown.
    change.check.judge = [before, number, amountValue](const QJsonValue& reply) {
        double after = 0;
        if (!number || !(amountValue > 0) || !balanceOf(reply, &after))
            return changes::Outcome::Unknown;
        if (std::abs(after - (before - amountValue)) < 0.005) return changes::Outcome::Made;
        if (std::abs(after - before) < 0.005) return changes::Outcome::NotMade;
        return changes::Outcome::Unknown;
    };
    change.unknownText = QString::fromUtf8(changes::kWithdrawUnknownText);
    change.notMadeText = QString::fromUtf8(changes::kWithdrawNotMadeText);
    // A refusal's text is shown as a toast, not in the warning view.
    change.sayRefusal = [this](const QString& text) { toast(text); };
    changes::send(this, withdrawal_, lazyManager(manager_), change,
                  [this](const changes::Ended& ended) {
                      // The session cookie is copied after every ending, whatever the outcome.
                      SessionCookie::copyToDefaults();
                      if (ended.answered) {
                          // Any answered outcome other than Made ends here, without a refresh and
                          // without a message from this routine.
                          if (ended.outcome != changes::Outcome::Made) return;
                          toast(QString::fromUtf8("提现成功"));
                          viewWillAppear(false);  // the refresh, with its own overlay and watchdog
                          return;
                      }
                      // Read again: the page shows the balance the service holds, and the
                      // words say what became of the withdrawal.
                      auto model = platform::Mapper::toRecord<GetPostmanDetailsModel>(ended.reply);
                      double readBalance = 0;
                      if (balanceOf(ended.reply, &readBalance) && model.postman) {
                          getModel = std::move(model);
                          fill(*getModel.postman);
                      }
                      // A withdrawal known only from the balance read back gets a notice instead
                      // of the success toast.
                      if (ended.outcome == changes::Outcome::Made)
                          changes::tellUnknown(this, QString::fromUtf8(changes::kWithdrawMadeText));
                  });
}

void BalanceAndCardViewController::bindingButtonAction() {
    const returnPostman postman = shownPostman();
    auto* page = new BindingCardsViewController;
    // A card is handed on only when its number has at least 4 characters. Otherwise neither value
    // is set here, so the shared helper keeps whatever number it already held, and the binding
    // page shows that number.
    if (postman.bankCards != 0 && postman.bankNumber.size() >= 4) {
        page->bankName = postman.bankName;
        PostmanImformationHelper::manager().postmanBankNumbers = postman.bankNumber;
    }
    askPush(page);
}
