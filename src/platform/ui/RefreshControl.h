#pragma once
// Pull-to-refresh and load-more for a TableView: a strip above the first row ("下拉可以刷新",
// "松开立即刷新", "正在刷新数据中...") and one after the last row ("点击或上拉加载更多",
// "正在加载更多的数据..."). Pulling past the strip's height and letting go, a tap on the
// load-more strip, or beginRefreshing() starts refreshing: the strip stays in view and
// the action runs once; endRefreshing() (called by the screen when its reply or failure
// has been handled) hides it again. While refreshing, further pulls start nothing.
//
// Names for tests and drive scripts: "refreshHeader" and "refreshFooter" (each with a
// label "refreshHeaderLabel" / "refreshFooterLabel"); tapping "refreshFooter" loads more.

#include <QWidget>
#include <functional>

namespace platform::ui {

class Label;
class TableView;

class RefreshControl : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Header, Footer };
    enum class State { Idle, Pulling, Refreshing };
    static constexpr int kHeight = 54;
    static constexpr int kFooterHeight = 44;

    // Attaches a pull-to-refresh strip to `table`; `action` runs when refreshing starts.
    static RefreshControl* header(TableView* table, std::function<void()> action);
    // Attaches a load-more strip after the last row.
    static RefreshControl* footer(TableView* table, std::function<void()> action);

    Kind kind() const { return kind_; }
    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    QString text() const;

    // Starts refreshing as a pull would (no-op while refreshing).
    void beginRefreshing();
    void endRefreshing();

  signals:
    void refreshingStarted();
    void refreshingEnded();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    RefreshControl(TableView* table, Kind kind, std::function<void()> action);
    void setState(State state);
    void offsetChanged(int offset);
    void dragEnded(int offset);
    bool pulledFar(int offset) const;

    TableView* table_;
    Kind kind_;
    std::function<void()> action_;
    State state_ = State::Idle;
    Label* label_ = nullptr;
    bool pressed_ = false;
};

}  // namespace platform::ui
