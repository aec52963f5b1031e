#pragma once
// What the credit page and the points page share: the score read once at load from
// PostmanImformationHelper ("%.f"), two tab buttons 250 points from the top (history on
// the left, rules on the right; the selected one yellow), and the two lists below from
// y 320, the history in front at first. A tab is chosen by the title of the tapped
// button (changeButton); tapping the shown tab changes nothing; switching sends nothing.
// The back button pops the page.

#include "core/RequestScreen.h"

class QAbstractButton;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class ScoreHistoryList;
class ScoreRulesList;

class ScorePage : public RequestScreen {
    Q_OBJECT
  public:
    static inline const char* kRulesTitle = "奖惩规则";
    static constexpr int kTabTop = 250;
    static constexpr int kTabHeight = 50;
    static constexpr int kListTop = 320;

    struct Config {
        QString title;         // navigation title
        QString caption;       // the words over the value
        QString historyTitle;  // the history tab's title
        QString valueName;     // widget names
        QString historyButtonName;
        QString rulesButtonName;
        double (*value)();  // the score shown
    };

    // The action of both tab buttons.
    void changeButton(QAbstractButton* tapped);
    // The back button's action.
    void back();

    // 0 while the history tab is selected, 1 while the rules tab is.
    int number = 0;

  protected:
    ScorePage(Config config, QObject* parent);
    void viewDidLoad() override;
    QList<platform::ui::ViewController*> childViewControllersForAppearance() const override;

    // The two lists, made on first use by the twins (as children of the page).
    virtual ScoreHistoryList* historyList() = 0;
    virtual ScoreRulesList* rulesList() = 0;

    platform::ui::Label* valueLabel() const { return valueLabel_; }
    platform::ui::Button* historyButton();
    platform::ui::Button* rulesButton();

  private:
    void select(bool history);
    platform::ui::Button* tabButton(const QString& name, const QString& title, int x);

    Config config_;
    platform::ui::Label* valueLabel_ = nullptr;
    platform::ui::Button* historyButton_ = nullptr;
    platform::ui::Button* rulesButton_ = nullptr;
};
