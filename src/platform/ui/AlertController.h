#pragma once
// Alerts and action sheets, drawn inside the phone window over a dimmed cover (not a
// native dialog, so they show in screenshots and work headless).
//
// An alert is a centred box: title, message, optional text fields, buttons (two side by
// side with the cancel one on the left, otherwise stacked with cancel last). An action
// sheet rises from the bottom: its actions in one group and the cancel action apart
// below; a tap on the cover outside it counts as the cancel action.
//
// Pressing a button closes the alert and then runs that action's handler. Closing from
// code (dismiss, dismissWithClickedButtonIndex) runs no handler. A closed alert deletes
// itself (deleteLater); hold it in a QPointer.
//
// Widget names: "alertController" (the cover), "alertBox", "alertTitle", "alertMessage",
// "alertTextField0".., "alertAction0".. (in the order actions were added).

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLineEdit;

namespace platform::ui {

class AlertController : public QWidget {
    Q_OBJECT
  public:
    enum class Style { Alert, ActionSheet };
    enum class ActionStyle { Default, Cancel, Destructive };
    using Handler = std::function<void()>;

    explicit AlertController(const QString& title, const QString& message = QString(),
                             Style style = Style::Alert);
    ~AlertController() override;

    QString title() const { return title_; }
    QString message() const { return message_; }
    Style style() const { return style_; }

    void addAction(const QString& title, ActionStyle style = ActionStyle::Default,
                   Handler handler = {});
    // A text field of the alert (alerts only), configured by `configure` (placeholder,
    // echo mode, ...). Read its text in an action's handler.
    QLineEdit* addTextField(const std::function<void(QLineEdit*)>& configure = {});
    QList<QLineEdit*> textFields() const;

    QStringList actionTitles() const;
    // The button of the action with this title, once presented; null otherwise.
    QAbstractButton* button(const QString& title) const;

    // Shows the alert over the phone window that `anyWidgetInWindow` is in (or the key
    // window). False when there is no window. It belongs to the screen of
    // `anyWidgetInWindow` and goes with it (PhoneWindow), unless it outlives its screen.
    bool present(QWidget* anyWidgetInWindow = nullptr);
    // A box that holds nothing of its screen (a toast) stays when the screen goes.
    void setOutlivesScreen(bool on) { outlivesScreen_ = on; }
    bool isPresented() const { return presented_ && !closed_; }

    // Closes without running a handler.
    void dismiss(bool animated = true);
    // Closes as if the button at `index` had been chosen, without running its handler
    // (what a phone's alert does when told to dismiss with a button index).
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    // Alerts presented and not closed, in the window of `anyWidgetInWindow` (or the key
    // window), bottom to top.
    static QList<AlertController*> presentedAlerts(const QWidget* anyWidgetInWindow = nullptr);

  signals:
    // The alert has closed; `buttonIndex` is the chosen action, -1 when closed without one.
    void dismissed(int buttonIndex);

  protected:
    // QWidget::close(): closes as dismiss() does.
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Action {
        QString title;
        ActionStyle style;
        Handler handler;
        QPointer<QAbstractButton> button;
    };
    void build();
    void layoutAlert();
    void layoutSheet();
    void choose(int index);
    void close(int index);
    int cancelIndex() const;

    QString title_, message_;
    Style style_;
    QList<Action> actions_;
    QList<QLineEdit*> fields_;
    QWidget* box_ = nullptr;
    QWidget* cancelBox_ = nullptr;
    bool presented_ = false;
    bool closed_ = false;
    bool outlivesScreen_ = false;
};

}  // namespace platform::ui
