#pragma once
// The card binding page ("绑定银行卡"): the bank name and the card number, saved with
// "/postman/modify" (overlay, 30 s watchdog); a stored change pops the page, a refused one
// shows the server's "msg" in the warning view and keeps what was typed.
//
// The bank name comes from the opener (`bankName`); the card number field shows
// PostmanImformationHelper::postmanBankNumbers, the full number the balance page's card
// button last kept. A save with an empty (or blank) name or number sends nothing and says
// which field is missing, so a slip never unbinds a card. A save whose outcome is unknown
// reads the profile again: the card it holds as bound (that name and number) goes as a
// stored change does; meanwhile, and while a save is unanswered, "保存" does nothing. A field that
// takes the focus keeps its text, all of it selected, so typing replaces it and leaving it keeps
// it.
//
// Widget names: nameLabel, cardsLabel (the two fields), bindingButton ("保存").

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"

class QLineEdit;

namespace platform::ui {
class Button;
}

class BindingCardsViewController : public RequestScreen {
    Q_OBJECT
  public:
    static inline const char* kNoBankName = "请输入开户银行";
    static inline const char* kNoCardNumber = "请输入银行卡号";

    explicit BindingCardsViewController(QObject* parent = nullptr);

    void bindingButtonAction();
    void textFieldDidBeginEditing(QLineEdit* field);
    bool textFieldShouldReturn(QLineEdit* field);

    QString bankName;    // set by the opener before the page loads
    QString bankNumber;  // set by the openers; neither shown nor sent

    QLineEdit* nameLabel = nullptr;
    QLineEdit* cardsLabel = nullptr;
    platform::ui::Button* bindingButton = nullptr;

  protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    platform::RequestManager* manager_ = nullptr;
    changes::Guard changes_;
};
