#pragma once
// A home screen reduced to what the offer objects work on: the two buttons and their
// companions, the status label, the verification button, the card, the courier record of
// the last profile reply. It wires the intake, the presenter and the buttons the way the
// home screen does (speech delegate on load, the two observers), records toasts and pushes
// task screens onto its navigation stack.

#include <QStringList>

#include "core/RequestScreen.h"
#include "dispatch/offers/DutyGrab.h"
#include "dispatch/offers/HomeSurface.h"
#include "dispatch/offers/OfferPresenter.h"
#include "dispatch/offers/PushIntake.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class OfferHome : public RequestScreen, public platform::SpeechSynthesizerDelegate {
    Q_OBJECT
  public:
    explicit OfferHome(QObject* parent = nullptr);

    void onCompleted(const platform::SpeechError&) override { presenter->speechDidEnd(); }

    // The courier of the "last profile reply".
    void setCourier(double state, qint64 type) {
        courierState = state;
        courierType = type;
    }
    void setStatus(const QString& text);
    // Off duty, on duty (listening), as the state display would leave the screen.
    void setOnDuty(bool onDuty);

    QString circle() const;
    QString second() const;
    bool cardShown() const;

    offers::HomeSurface surface;
    offers::OfferPresenter* presenter = nullptr;
    offers::PushIntake* intake = nullptr;
    offers::DutyGrab* duty = nullptr;

    platform::ui::Button* circleButton = nullptr;
    platform::ui::Button* stopWorkButton = nullptr;
    QWidget* stopWorkImageView = nullptr;
    QWidget* ListButton = nullptr;
    QWidget* ListImageView = nullptr;
    platform::ui::Label* listRemindLabel = nullptr;
    platform::ui::Label* verificationInformationLabel = nullptr;
    platform::ui::Button* verificationButton = nullptr;
    offers::OfferCard* card = nullptr;

    double courierState = 3;
    qint64 courierType = 0;
    QStringList toasts;

  protected:
    void viewDidLoad() override;

  private:
    platform::RequestManager* manager_ = nullptr;
    platform::RequestManager* manager2_ = nullptr;
    platform::RequestManager* managerCatch_ = nullptr;
};
