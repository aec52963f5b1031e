#pragma once
// The feedback form (title "提出意见"): four problem tags to tick and a free text. Sending
// needs at least one tag ("请选择标签") and some text ("请输入您的宝贵意见"); when both are
// missing both messages show, one after the other, each for 1 s. The text view's prompt is a
// placeholder: it is never sent, and what the courier typed stays when editing begins again. The
// return key ends editing.
//
// "/postman/suggestion" runs behind the 30 s request watchdog; "state" 0 closes the form
// (the list then reloads), any other "state" shows its "msg" and keeps the input. A send
// whose outcome is unknown reads the list again: when its newest feedback is this one, the
// form closes as on success; meanwhile, and while a send is unanswered, sending does nothing.
//
// Widget names: tap areas "goodsDamage", "timeOut", "mannerDagradation", "otherQuestions"
// with ticks "damageView2", "timeOutView2", "mannerView2", "otherView2"; the text view
// "textFieldSuggest"; the button "submitSuggests".

#include <QString>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"

class QPlainTextEdit;

namespace platform::ui {
class Button;
class View;
}  // namespace platform::ui
namespace reports {
class PictureView;
}

class SuggestDetail : public RequestScreen {
    Q_OBJECT
  public:
    static inline const char* kUnticked = "xuanzhong_moren_.png";
    static inline const char* kTicked = "xuanzhong_Liang.png";

    explicit SuggestDetail(QObject* parent = nullptr);

    void tapDamage();
    void tapTimeOut();
    void tapManner();
    void tapOtherQuestions();
    void submitSuggests();
    void netWorkForFeedBackSuggestions();

    platform::ui::View* goodsDamage = nullptr;
    platform::ui::View* timeOut = nullptr;
    platform::ui::View* mannerDagradation = nullptr;
    platform::ui::View* otherQuestions = nullptr;
    reports::PictureView* damageView2 = nullptr;
    reports::PictureView* timeOutView2 = nullptr;
    reports::PictureView* mannerView2 = nullptr;
    reports::PictureView* otherView2 = nullptr;
    QPlainTextEdit* textFieldSuggest = nullptr;
    platform::ui::Button* submitSuggests_ = nullptr;

    int suggestionN1 = 0, suggestionN2 = 0, suggestionN3 = 0, suggestionN4 = 0;
    QString suggestion1, suggestion2, suggestion3, suggestion4;

    platform::RequestManager* manager = nullptr;

  protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    platform::ui::View* tagArea(int tag, reports::PictureView** tick);
    void toggle(int tag, int& flag, QString& text, reports::PictureView* tick);
    changes::Guard changes_{QStringLiteral("提出意见")};
};
