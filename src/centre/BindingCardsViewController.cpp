/*
 * Runs the card binding page. viewDidLoad builds the two fields, fills them from `bankName` and
 * from the number kept in PostmanImformationHelper, and hooks up focus and Return handling.
 * bindingButtonAction requires both fields to be non-blank. It then hands a changes::Send to
 * changes::send under the `changes_` guard: the request posts the name and number to api::modify.
 * A profile read back counts as the change made only when it holds a card with exactly that name
 * and number, and a made outcome pops the page.
 */
#include "centre/BindingCardsViewController.h"

#include <QEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>

#include "centre/CentreWidgets.h"
#include "core/ChangeReadBack.h"
#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/records/returnPostman.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardObserver.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {
// This is the sentence given to `unknownText` for a save whose outcome the profile read cannot
// settle.
const char* kUnknown = "未能确认银行卡是否已绑定，请稍后在余额页查看。";
}  // namespace

BindingCardsViewController::BindingCardsViewController(QObject* parent)
    : RequestScreen(parent), changes_(QStringLiteral("绑定银行卡")) {}

void BindingCardsViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("绑定银行卡"));
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(centre::pageGrey());

    auto* panel = new platform::ui::View(root);
    panel->setBackgroundColor(Qt::white);
    panel->setGeometry(0, 79, 375, 101);
    auto* line = new platform::ui::View(panel);
    line->setBackgroundColor(QColor(229, 229, 229));
    line->setGeometry(15, 50, 360, 1);
    centre::makeLabel(panel, {}, QString::fromUtf8("开户银行"), 16, centre::darkText())
        ->setGeometry(15, 0, 80, 50);
    centre::makeLabel(panel, {}, QString::fromUtf8("银行卡号"), 16, centre::darkText())
        ->setGeometry(15, 51, 80, 50);
    nameLabel = centre::makeField(panel, QStringLiteral("nameLabel"),
                                  QString::fromUtf8("如：中国工商银行郑州分行"), 16, Qt::white);
    nameLabel->setGeometry(95, 5, 270, 40);
    cardsLabel = centre::makeField(panel, QStringLiteral("cardsLabel"),
                                   QString::fromUtf8("请输入银行卡号"), 16, Qt::white);
    cardsLabel->setGeometry(95, 56, 270, 40);
    // This is only a hint to the input method; whatever text the field holds is sent as it is.
    cardsLabel->setInputMethodHints(Qt::ImhDigitsOnly);

    bindingButton = centre::makeYellowButton(root, QStringLiteral("bindingButton"),
                                             QString::fromUtf8("保存"), 18);
    bindingButton->setGeometry(15, 210, 345, 46);
    centre::makeLabel(root, {}, QString::fromUtf8("请填写本人名下的银行卡，提现将转入此卡"), 13,
                      centre::greyText(), Qt::AlignHCenter)
        ->setGeometry(15, 266, 345, 20);
    connect(bindingButton, &QAbstractButton::clicked, this, [this] { bindingButtonAction(); });

    // The filter sends each field's FocusIn through eventFilter, and that is what selects the
    // field's text.
    for (QLineEdit* field : {nameLabel, cardsLabel}) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::returnPressed, this,
                [this, field] { textFieldShouldReturn(field); });
    }
    platform::ui::KeyboardObserver::shared();

    setWarningView();
    // The values are copied once, here. `bankName` and the helper's number must be set before the
    // view loads; later changes are not shown.
    nameLabel->setText(bankName);
    cardsLabel->setText(PostmanImformationHelper::manager().postmanBankNumbers);
}

bool BindingCardsViewController::eventFilter(QObject* watched, QEvent* event) {
    // The base class's result is returned, so the focus event is still delivered normally.
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<QLineEdit*>(watched)) textFieldDidBeginEditing(field);
    return RequestScreen::eventFilter(watched, event);
}

void BindingCardsViewController::textFieldDidBeginEditing(QLineEdit* field) {
    // Selected after the press that gave the focus has placed the cursor.
    QMetaObject::invokeMethod(field, &QLineEdit::selectAll, Qt::QueuedConnection);
}

bool BindingCardsViewController::textFieldShouldReturn(QLineEdit* field) {
    // Return only gives up the focus; it does not save.
    platform::ui::KeyboardObserver::resignFirstResponder(field);
    return true;
}

void BindingCardsViewController::bindingButtonAction() {
    if (changes_.blocks()) return;
    const QString name = nameLabel->text();
    const QString number = cardsLabel->text();
    // Blank means empty after trimming, but the untrimmed texts are what gets sent and what the
    // profile check compares.
    if (name.trimmed().isEmpty()) {
        showWarning(QString::fromUtf8(kNoBankName));
        return;
    }
    if (number.trimmed().isEmpty()) {
        showWarning(QString::fromUtf8(kNoCardNumber));
        return;
    }
    changes::Send change;
    change.logName = QStringLiteral("绑定银行卡");
    change.request = [this, name, number](auto success, auto failure) {
        lazyManager(manager_)->POST(api::modify(),
                                    QJsonObject{{"bankName", name}, {"bankNumber", number}},
                                    std::move(success), std::move(failure));
    };
    // Matching is exact: the name "中国银行" typed with a trailing space matches no stored "中国银行", so
    // the outcome stays unsettled.
    change.check = changes::profile([name, number](const returnPostman& p) {
        return p.bankCards != 0 && p.bankName == name && p.bankNumber == number;
    });
    change.unknownText = QString::fromUtf8(kUnknown);
    changes::send(this, changes_, lazyManager(manager_), change,
                  [this](const changes::Ended& ended) {
                      SessionCookie::copyToDefaults();
                      // A card the service holds as bound is bound: the page goes.
                      if (ended.outcome == changes::Outcome::Made) askPop();
                  });
}
