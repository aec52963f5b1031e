#pragma once
// The feedback list (title "建议反馈"): the courier's earlier feedback, newest as the
// server orders it, each listed by its last tag and its time; a tap opens the service's
// answer. The add area opens the feedback form; from the first tap on it, every return to
// this page asks for the list again, so a sent form shows up without a refresh.
//
// "/postman/suggestion/list" runs behind the 30 s request watchdog; a refusal ("state" not
// 0) shows its "msg" and keeps the list.

#include <QList>
#include <QString>

#include "core/RequestScreen.h"
#include "core/records/PostmanFeedbackDetailsModel.h"

namespace platform::ui {
class TableView;
class View;
}  // namespace platform::ui

class SuggestController : public RequestScreen {
    Q_OBJECT
  public:
    explicit SuggestController(QObject* parent = nullptr);

    void useNetWorkRequest();
    void addSuggestion();
    void returnUp();
    void didSelectItem(int item);

    platform::ui::TableView* collectionView = nullptr;
    platform::ui::View* addSuggestionView = nullptr;
    QList<PostmanFeedbackDetailsModel> dataSource;
    QString suggestionMark;
    platform::RequestManager* manager = nullptr;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
