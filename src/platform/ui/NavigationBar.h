#pragma once
// The bar at the top of a navigation stack: 64 points high (a 20-point status strip and
// the 44-point bar), the top screen's title centred, its left and right bar buttons, and
// the back button ("返回" with an arrow) on every screen but the root.
//
// Widget names: "navigationBar", "navigationTitle", "backButton", and each bar button
// item's objectName for its button.

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform::ui {

class NavigationItem;

class NavigationBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 64;
    static constexpr int kStatusHeight = 20;

    explicit NavigationBar(QWidget* parent = nullptr);

    // The bar's background (a phone's barTintColor); light grey by default.
    void setBarTintColor(const QColor& color);
    QColor barTintColor() const { return barTint_; }
    // The colour of the bar buttons' titles and of the back arrow.
    void setTintColor(const QColor& color);
    QColor tintColor() const { return tint_; }
    void setTitleColor(const QColor& color);

    // Shows `item`; `fallbackTitle` when the item has none; a back button when
    // `backTitle` is not null and the item neither hides it nor has left items.
    void show(NavigationItem* item, const QString& fallbackTitle, const QString& backTitle,
              std::function<void()> backAction);
    QString titleText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void layoutContent();
    QPointer<NavigationItem> item_;
    QString fallbackTitle_, backTitle_;
    std::function<void()> backAction_;
    QColor barTint_ = QColor(248, 248, 248);
    QColor tint_ = QColor(0, 122, 255);
    QColor titleColor_ = Qt::black;
    QList<QPointer<QWidget>> left_, right_;
    QPointer<QWidget> title_;
    QList<QWidget*> owned_;  // widgets the bar made (custom views are borrowed)
};

}  // namespace platform::ui
