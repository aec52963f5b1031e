#pragma once
// The settings page's only cell: the FAQ, terms, about and hotline rows and the sign-out
// button. The page sets the FAQ title and connects the buttons.
//
// Widget names: commonProblemButton, TermsOfService, aboutMeButton, ServiceTelButton,
// quitRegisterButton, serviceTelLabel (the hotline's number).

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class SettingTableViewCell : public platform::ui::View {
    Q_OBJECT
  public:
    static inline const char* kReuseIdentifier = "settingId";

    explicit SettingTableViewCell(QWidget* parent = nullptr);

    platform::ui::Button* commonProblemButton = nullptr;
    platform::ui::Button* TermsOfService = nullptr;
    platform::ui::Button* aboutMeButton = nullptr;
    platform::ui::Button* ServiceTelButton = nullptr;
    platform::ui::Button* quitRegisterButton = nullptr;
    platform::ui::Label* serviceTelLabel = nullptr;
};
