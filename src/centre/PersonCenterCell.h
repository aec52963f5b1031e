#pragma once
// The profile page's only cell (reuse id "PersonCenterCellId"): the head photo row, the
// password and phone rows, the bank card row (or, for a full-time courier, the hotline in
// its place) and the hotline row with its number.
//
// Widget names: postmanIcon, personCenterIconButton, changePasswordButton,
// changePhoneButton, changeBankCardButton ("   绑定银行卡" until the page changes it),
// bankCardIamgeView, ServiceTelButton, kefuPhoneLabel, NewKefuPhoneLabel (hidden at first).

#include <QPixmap>

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class PersonCenterCell : public platform::ui::View {
    Q_OBJECT
  public:
    static inline const char* kReuseIdentifier = "PersonCenterCellId";
    static constexpr int kHeight = 460;

    explicit PersonCenterCell(QWidget* parent = nullptr);

    // "wode_touxiang_btn_down.png", drawn when the bundle has none.
    static QPixmap headPlaceholder();

    platform::ui::ImageView* postmanIcon = nullptr;
    platform::ui::Button* personCenterIconButton = nullptr;
    platform::ui::Button* changePasswordButton = nullptr;
    platform::ui::Button* changePhoneButton = nullptr;
    platform::ui::Button* changeBankCardButton = nullptr;
    platform::ui::Button* ServiceTelButton = nullptr;
    platform::ui::ImageView* bankCardIamgeView = nullptr;
    platform::ui::Label* kefuPhoneLabel = nullptr;
    platform::ui::Label* NewKefuPhoneLabel = nullptr;
};
