#pragma once
// What a screen shows in the navigation bar while it is on top: the title (or a title
// view), the left and right bar button items, and whether the back button is hidden.
// Items set here become children of the navigation item unless they already have a parent.

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform::ui {

class BarButtonItem;

class NavigationItem : public QObject {
    Q_OBJECT
  public:
    explicit NavigationItem(QObject* parent = nullptr);

    // Empty: the bar shows the view controller's title.
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QWidget* titleView() const { return titleView_; }
    void setTitleView(QWidget* view);

    BarButtonItem* leftBarButtonItem() const;
    void setLeftBarButtonItem(BarButtonItem* item);  // objectName "leftBarButtonItem" unless set
    QList<BarButtonItem*> leftBarButtonItems() const;
    void setLeftBarButtonItems(const QList<BarButtonItem*>& items);

    BarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem* item);  // objectName "rightBarButtonItem" unless set
    QList<BarButtonItem*> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);

    // The back button shows on every screen but the root, unless hidden here or a left
    // item is set (a left item replaces it, as on a phone).
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);
    QString backButtonTitle() const { return backTitle_; }
    void setBackButtonTitle(const QString& title);  // default "返回"

  signals:
    void changed();

  private:
    void adopt(const QList<BarButtonItem*>& items, const char* defaultName);
    QList<BarButtonItem*> live(const QList<QPointer<BarButtonItem>>& items) const;
    QString title_;
    QPointer<QWidget> titleView_;
    QList<QPointer<BarButtonItem>> left_, right_;
    bool hidesBackButton_ = false;
    QString backTitle_;
};

}  // namespace platform::ui
