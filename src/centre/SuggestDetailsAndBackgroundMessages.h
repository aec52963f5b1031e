#pragma once
// The service's answer to one piece of feedback (title "客服解答"): the feedback's tag and
// time, the answer (empty while there is none) and the answer's time.

#include "core/records/PostmanFeedbackDetailsModel.h"
#include "platform/ui/ViewController.h"

class QPlainTextEdit;

namespace platform::ui {
class Label;
}

class SuggestDetailsAndBackgroundMessages : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit SuggestDetailsAndBackgroundMessages(QObject* parent = nullptr);

    void returnUp();

    PostmanFeedbackDetailsModel suggestion;  // set before the page is pushed

    platform::ui::Label* userSuggestion = nullptr;
    platform::ui::Label* createTimeLabel = nullptr;
    QPlainTextEdit* answerOfSuggestion = nullptr;
    platform::ui::Label* answerTimeLabel = nullptr;

  protected:
    void viewDidLoad() override;
};
