/*
 * Builds the reduced home screen when its view loads. It creates the buttons, labels and offer
 * card as children of the view, copies them into the HomeSurface, and gives the surface callbacks
 * that read the courier fields, collect toasts, push screens and hand out request managers. The
 * presenter, intake and duty objects are created only after the surface is filled, because each is
 * given its address. Button clicks go to DutyGrab, and two notification-center observers forward
 * speech requests and push messages. setOnDuty and the three readers let tests put the screen into
 * a state and inspect it.
 */
#include "OfferHome.h"

#include "platform/notify/NotificationCenter.h"
#include "platform/push/PushClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using namespace offers;
using platform::ui::Button;
using platform::ui::Label;

OfferHome::OfferHome(QObject* parent) : RequestScreen(parent) {}

void OfferHome::viewDidLoad() {
    QWidget* root = view();
    circleButton = new Button(kTitleStart, root);
    circleButton->setObjectName("circleButton");
    circleButton->setGeometry(120, 400, 140, 140);
    stopWorkButton = new Button(kTitleStopWork, root);
    stopWorkButton->setObjectName("stopWorkButton");
    stopWorkButton->setGeometry(20, 560, 80, 24);
    stopWorkImageView = new platform::ui::ImageView(root);
    ListButton = new Button(QStringLiteral("订单"), root);
    ListImageView = new platform::ui::ImageView(root);
    listRemindLabel = new Label(root);
    verificationInformationLabel = new Label(root);
    verificationInformationLabel->setObjectName("verificationInformationLabel");
    verificationButton = new Button(QStringLiteral("去认证"), root);
    card = new OfferCard(root);
    card->setGeometry(10, 70, OfferCard::kWidth, OfferCard::kHeight);

    surface.circleButton = circleButton;
    surface.stopWorkButton = stopWorkButton;
    surface.stopWorkImageView = stopWorkImageView;
    surface.ListButton = ListButton;
    surface.ListImageView = ListImageView;
    surface.listRemindLabel = listRemindLabel;
    surface.verificationInformationLabel = verificationInformationLabel;
    surface.verificationButton = verificationButton;
    surface.listSuceessView = card;
    // The courier callbacks capture this and read the fields when called, so a setCourier made
    // after load is still seen by the offer objects.
    surface.courierState = [this] { return courierState; };
    surface.courierType = [this] { return courierType; };
    surface.toast = [this](const QString& title) { toasts << title; };
    surface.pushScreen = [this](platform::ui::ViewController* screen) { return askAdd(screen); };
    surface.screen = this;
    surface.manager = [this] { return lazyManager(manager_); };
    surface.manager2 = [this] { return lazyManager(manager2_); };
    surface.managerCatch = [this] { return lazyManager(managerCatch_); };

    // The order matters: the presenter must exist before the intake and DutyGrab, which both take
    // it, and all three take the already filled surface.
    presenter = new OfferPresenter(&surface, this);
    intake = new PushIntake(&surface, presenter, this);
    duty = new DutyGrab(&surface, presenter, this);
    QObject::connect(circleButton, &QAbstractButton::clicked, this,
                     [this] { duty->changeButton(); });
    QObject::connect(stopWorkButton, &QAbstractButton::clicked, this,
                     [this] { duty->stopWorkClick(stopWorkButton); });

    OfferPresenter::loadSpeechSynthesizer(this);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this, QStringLiteral("notificationSpeechSynthesizer"),
        [this](const platform::Notification&) { presenter->notificationSpeechSynthesizer(); });
    center.addObserver(
        this, platform::PushNotification::DidReceiveMessage,
        [this](const platform::Notification& n) { intake->networkDidReceiveMessage(n); });
    // A freshly loaded screen ends off duty, showing kTitleStart, until a test calls
    // setOnDuty(true).
    setOnDuty(false);
}

void OfferHome::setStatus(const QString& text) { verificationInformationLabel->setText(text); }

void OfferHome::setOnDuty(bool onDuty) {
    circleButton->setText(onDuty ? kTitleListening : kTitleStart);
    stopWorkButton->setText(kTitleStopWork);
    surface.setStopAndListShown(onDuty);
    // Only going on duty writes the status text and sets courierState to 3; going off duty leaves
    // both untouched.
    if (onDuty) {
        setStatus(QStringLiteral("今日完成订单0,赚取0.00元"));
        courierState = 3;
    }
}

QString OfferHome::circle() const { return circleButton->text(); }
QString OfferHome::second() const { return stopWorkButton->text(); }
bool OfferHome::cardShown() const { return card->isCardShown(); }
