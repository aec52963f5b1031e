#include "dispatch/RegisterViewController.h"

#include <QEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "core/ChangeReadBack.h"
#include "core/CodeRequest.h"
#include "core/CourierSession.h"
#include "core/CourierTraces.h"
#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/RegisterInModel.h"
#include "core/records/RegisterModel.h"
#include "core/records/RegisterOutModel.h"
#include "core/records/RequestBodies.h"
#include "core/records/returnCode.h"
#include "core/records/returnRegisterModel.h"
#include "dispatch/AgreementViewController.h"
#include "dispatch/HomePageViewController.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"

using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;

namespace {

const QColor kAccent(255, 120, 0);
const QColor kLine(225, 225, 225);
const QColor kGreyText(120, 120, 120);

// The terms tick box. It shows the named tick images when the app bundles them and
// draws an equivalent box itself otherwise; the image name stays the tick state.
class TickBox : public ImageView {
  public:
    using ImageView::ImageView;

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (!image().isNull()) return ImageView::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        const bool ticked = imageName() == QLatin1String(RegisterViewController::kTickedImage);
        if (ticked) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawRoundedRect(box, 3, 3);
            QPainterPath check;
            check.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            check.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72);
            check.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(check);
        } else {
            p.setPen(QPen(QColor(170, 170, 170), 1.2));
            p.setBrush(Qt::white);
            p.drawRoundedRect(box, 3, 3);
        }
    }
};

QLineEdit* makeField(QWidget* parent, const char* name, const QString& placeholder,
                     const QRect& frame) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setFont(platform::ui::systemFont(16));
    field->setGeometry(frame);
    return field;
}

Label* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame,
                 qreal size, const QColor& color, Qt::Alignment align = Qt::AlignLeft) {
    auto* label = new Label(text, parent);
    if (name) label->setObjectName(QLatin1String(name));
    label->setFontSize(size);
    label->setTextColor(color);
    label->setTextAlignment(align);
    label->setGeometry(frame);
    return label;
}

// A text field's text, never the absent text: an empty field sends "phone=" empty.
QString typed(const QLineEdit* field) {
    const QString text = field->text();
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

RegisterViewController::RegisterViewController(QObject* parent) : RequestScreen(parent) {}

RegisterViewController::~RegisterViewController() = default;

// ---- load

void RegisterViewController::viewDidLoad() {
    buildViews();
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false);
    setTitle(QStringLiteral("快速登录"));
    agreeAppStateLabel();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(kCodeNotification), [this](const platform::Notification& n) {
            // A receiver's code (a task screen's) is not the courier's own.
            if (codes::recordOf(n.userInfo).isEmpty()) codeWithGetCode();
        });
    platform::ui::TapGesture::attach(selectImageView, [this] { selectClick(); });
    selectImageView->setImageNamed(QLatin1String(kTickedImage));
    setWarningView(-50, true);
    navigationItem()->setHidesBackButton(true);
    registerPhoneNumber->setInputMethodHints(Qt::ImhDigitsOnly);
    registerVerificationCode->setInputMethodHints(Qt::ImhDigitsOnly);
}

// The screen's layout (what the interface file of a phone app would hold).
void RegisterViewController::buildViews() {
    QWidget* root = view();
    root->installEventFilter(this);
    static_cast<platform::ui::View*>(root)->setBackgroundColor(QColor(244, 244, 244));

    auto* panel = new platform::ui::View(root);
    panel->setBackgroundColor(Qt::white);
    panel->setGeometry(0, 84, 375, 101);
    auto* line = new platform::ui::View(panel);
    line->setBackgroundColor(kLine);
    line->setGeometry(15, 50, 360, 1);

    makeLabel(panel, nullptr, QStringLiteral("手机号"), QRect(15, 0, 60, 50), 16, Qt::black);
    registerPhoneNumber = makeField(panel, "registerPhoneNumber", QStringLiteral("请输入手机号码"),
                                    QRect(80, 0, 170, 50));

    getCodeButton = new Button(QStringLiteral("获取验证码"), panel);
    getCodeButton->setObjectName(QStringLiteral("getCodeButton"));
    getCodeButton->setFontSize(14);
    getCodeButton->setTitleColor(kAccent);
    getCodeButton->setBorder(1, kAccent);
    getCodeButton->setCornerRadius(4);
    getCodeButton->setGeometry(260, 10, 100, 30);
    QObject::connect(getCodeButton, &QAbstractButton::clicked, this,
                     [this] { getVerificationCode(); });

    getTimeLeftLabel = makeLabel(panel, "getTimeLeftLabel", QStringLiteral("还剩"),
                                 QRect(260, 10, 30, 30), 14, kGreyText, Qt::AlignRight);
    timeDownLabel = makeLabel(panel, "timeDownLabel", QStringLiteral("60"), QRect(290, 10, 26, 30),
                              14, kAccent, Qt::AlignHCenter);
    getTimeRightLabel = makeLabel(panel, "getTimeRightLabel", QStringLiteral("秒重发"),
                                  QRect(316, 10, 46, 30), 14, kGreyText);
    setCountdownShown(false);

    makeLabel(panel, nullptr, QStringLiteral("验证码"), QRect(15, 51, 60, 50), 16, Qt::black);
    registerVerificationCode =
        makeField(panel, "registerVerificationCode", QStringLiteral("请输入短信验证码"),
                  QRect(80, 51, 280, 50));

    selectImageView = new TickBox(root);
    selectImageView->setObjectName(QStringLiteral("selectImageView"));
    selectImageView->setGeometry(15, 206, 18, 18);
    useAppStateLabel =
        makeLabel(root, "useAppStateLabel", QStringLiteral("我已阅读并同意《跑客服务条款》"),
                  QRect(40, 200, 320, 30), 14, kGreyText);

    loginButton = new Button(QStringLiteral("登录"), root);
    loginButton->setObjectName(QStringLiteral("loginButton"));
    loginButton->setFontSize(18);
    loginButton->setTitleColor(Qt::white);
    loginButton->setBackgroundColor(kAccent);
    loginButton->setCornerRadius(5);
    loginButton->setGeometry(15, 250, 345, 46);
    QObject::connect(loginButton, &QAbstractButton::clicked, this,
                     [this] { userRegisterImformation(); });
}

void RegisterViewController::agreeAppStateLabel() {
    platform::ui::TapGesture::attach(useAppStateLabel, [this] { tapAgreeClick(); });
}

// A touch outside the fields closes the keyboard.
bool RegisterViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::MouseButtonPress) touchesBegan();
    return RequestScreen::eventFilter(watched, event);
}

void RegisterViewController::touchesBegan() {
    registerPhoneNumber->clearFocus();
    registerVerificationCode->clearFocus();
}

platform::RequestManager* RegisterViewController::netManager() { return lazyManager(netManager_); }

// ---- code request and resend countdown

void RegisterViewController::getVerificationCode() {
    const QString url = api::code(typed(registerPhoneNumber), 0);
    platform::RequestManager* manager = netManager();
    changes::Send change;
    change.logName = QStringLiteral("sign-in code");
    change.request = [manager, url](auto success, auto failure) {
        manager->GETChange(url, std::move(success), std::move(failure));
    };
    // Nothing tells whether the code went: it counts as sent.
    change.watchdogSeconds = kWatchdogSeconds;
    change.sayUnknown = [this] {
        codes::countAsSent(this, QString::fromUtf8(codes::kMaybeSentText));
    };
    change.sayRefusal = [this](const QString& text) { toast(text, 1000); };
    changes::send(this, codeGuard_, manager, change, [this](const changes::Ended& ended) {
        SessionCookie::copyToDefaults();
        if (ended.answered) codeReplied(ended.reply);
    });
}

// An answer: "result" true posts "code" whatever its state (a refusal's text is already shown).
void RegisterViewController::codeReplied(const QJsonValue& reply) {
    platform::Log::line(QStringLiteral("获取验证码: %1").arg(platform::Log::shown(reply)));
    const auto code = platform::Mapper::toRecord<returnCode>(reply);
    if (code.result) {
        platform::NotificationCenter::defaultCenter().post(
            QLatin1String(kCodeNotification), {{QStringLiteral("code"), QStringLiteral("code")}});
        toast(QStringLiteral("已发送成功"), 1000);
    }
}

void RegisterViewController::setCountdownShown(bool counting) {
    platform::ui::setAlpha(getCodeButton, counting ? 0 : 1);
    for (QWidget* label :
         {static_cast<QWidget*>(getTimeLeftLabel), static_cast<QWidget*>(timeDownLabel),
          static_cast<QWidget*>(getTimeRightLabel)})
        if (label) platform::ui::setAlpha(label, counting ? 1 : 0);
}

void RegisterViewController::codeWithGetCode() {
    loadViewIfNeeded();
    setCountdownShown(true);
    secondsCountDown_ = kResendSeconds;
    // One timer: a second "code" while counting starts the count again from 60.
    countDownTimer.start(1000, true, [this] { countDown(); });
}

void RegisterViewController::countDown() {
    --secondsCountDown_;
    if (timeDownLabel)
        timeDownLabel->setText(
            QString::asprintf("%lld", static_cast<long long>(secondsCountDown_)));
    if (secondsCountDown_ <= 0) {
        setCountdownShown(false);
        countDownTimer.stop();
        getCodeButton->setTitle(QStringLiteral("获取验证码"));
    }
}

// ---- terms

bool RegisterViewController::isTermsTicked() const {
    return selectImageView && selectImageView->imageName() == QLatin1String(kTickedImage);
}

void RegisterViewController::selectClick() {
    selectImageView->setImageNamed(QLatin1String(isTermsTicked() ? kUntickedImage : kTickedImage));
}

void RegisterViewController::tapAgreeClick() { askPush(new AgreementViewController); }

// ---- sign-in

void RegisterViewController::userRegisterImformation() {
    if (!isTermsTicked()) {
        toast(QStringLiteral("未同意服务条款"), 1000);
        return;
    }
    setupNetWork();
}

void RegisterViewController::setAllModel() {
    // Nothing in the app writes "CityCode"; when it is missing the key is left out.
    const QVariant stored =
        platform::UserDefaults::standard().objectForKey(QStringLiteral("CityCode"));
    QString cityCode;
    if (stored.typeId() == QMetaType::QString)
        cityCode = stored.toString();
    else if (stored.isValid() && stored.canConvert<double>() &&
             stored.typeId() != QMetaType::Bool && stored.typeId() != QMetaType::QVariantList &&
             stored.typeId() != QMetaType::QVariantMap)
        cityCode = platform::Mapper::numberText(QJsonValue(stored.toDouble()));
    const auto& position = PostmanImformationHelper::manager();
    model_ = std::make_shared<RegisterModel>(
        RequestBodies::smsSignIn(typed(registerPhoneNumber), typed(registerVerificationCode),
                                 cityCode, position.nowLongtitude, position.nowLatitude));
    InModel = model_->loginInfo;
    OutModel = model_->position;
}

void RegisterViewController::setupNetWork() {
    setAllModel();
    const QJsonObject body = platform::Mapper::toJson(*model_);
    platform::RequestManager* manager = netManager();
    changes::Send change;
    change.logName = QStringLiteral("sign-in");
    change.request = [manager, body](auto success, auto failure) {
        manager->POST(api::login(), body, std::move(success), std::move(failure));
    };
    // Nothing tells whether the sign-in went through and used the code up.
    change.watchdogSeconds = kWatchdogSeconds;
    change.sayUnknown = [this] { signInOutcomeUnknown(); };
    change.sayRefusal = [this](const QString& text) { toast(text, 1000); };
    changes::send(this, signInGuard_, manager, change, [this](const changes::Ended& ended) {
        if (ended.answered)
            signInReplied(ended.reply);
        else
            SessionCookie::copyToDefaults();
    });
}

void RegisterViewController::signInOutcomeUnknown() {
    // The sign-in may have gone through and used the code up: the code button is free at
    // once, and the courier is told to ask for a new code.
    countDownTimer.stop();
    secondsCountDown_ = 0;
    setCountdownShown(false);
    getCodeButton->setTitle(QStringLiteral("获取验证码"));
    toast(QString::fromUtf8(kNewCodeNeededText), platform::ui::Toast::kLongMs);
}

void RegisterViewController::signInReplied(const QJsonValue& reply) {
    if (!hasEnvelope(reply)) {
        // No envelope: nothing to sign in with, and the stored phone stays as it is.
        platform::Log::line(QStringLiteral("登录: a reply without a state is a failure"));
        SessionCookie::copyToDefaults();
        return;
    }
    const auto registered = platform::Mapper::toRecord<returnRegisterModel>(reply);
    // A courier other than the one whose traces the device holds (the former one did not sign
    // out): the former one's session ends here, before anything of the new one is kept, and
    // his traces go. The sign-in itself was sent before the new session existed.
    if (isSuccess(reply) && registered.postman)
        CourierTraces::signedIn(registered.postman->ID, true);
    Singletonbrko::shareSingletonbrko().postman = registered.postman;
    Singletonbrko::shareSingletonbrko().Id =
        registered.postman ? registered.postman->ID : QString();
    Singletonbrko::shareSingletonbrko().icon =
        registered.postman ? registered.postman->icon : QString();
    platform::Log::line(QStringLiteral("登录: %1").arg(platform::Log::shown(reply)));
    SessionCookie::copyToDefaults();

    // The phone number is stored before the state is looked at.
    auto& defaults = platform::UserDefaults::standard();
    const QString phone = registered.postman ? registered.postman->phone : QString();
    if (phone.isNull())
        defaults.removeObjectForKey(QStringLiteral("phone"));
    else
        defaults.setObject(QStringLiteral("phone"), phone);
    defaults.synchronize();

    if (!isSuccess(reply)) return;  // its text is shown already
    Singletonbrko::shareSingletonbrko().phone = phone;
    // The courier is signed in: offers may reach him, and handing his push id to the service
    // is his session's duty from here, whichever screen shows (PushBinding).
    CourierSession::shared().signedIn(registered.postman ? registered.postman->ID : QString());
    HomePageViewController::pushNew(this);
}
