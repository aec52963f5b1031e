#pragma once
// A navigation bar button: a title or an image, an action, hidden and enabled flags.
// The bar draws it as a Button whose objectName is the item's objectName, so tests and
// drive scripts tap it by name.

#include <QObject>
#include <QPixmap>
#include <functional>

namespace platform::ui {

class BarButtonItem : public QObject {
    Q_OBJECT
  public:
    using Action = std::function<void()>;

    explicit BarButtonItem(const QString& title, Action action = {}, QObject* parent = nullptr);
    // An item showing the image of that name (see imageNamed).
    static BarButtonItem* withImage(const QString& imageName, Action action = {},
                                    QObject* parent = nullptr);
    // An item showing any widget instead of a button (the bar does not take ownership).
    static BarButtonItem* withCustomView(QWidget* view, QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString imageName() const { return imageName_; }
    void setImageNamed(const QString& name);
    QPixmap image() const { return image_; }
    void setImage(const QPixmap& image);
    QWidget* customView() const;

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void setAction(Action action) { action_ = std::move(action); }

    // Runs the action (what a tap on the bar button does).
    void trigger();

  signals:
    void changed();

  private:
    QString title_, imageName_;
    QPixmap image_;
    QObject* customView_ = nullptr;
    bool hidden_ = false;
    bool enabled_ = true;
    Action action_;
};

}  // namespace platform::ui
