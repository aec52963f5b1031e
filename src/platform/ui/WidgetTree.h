#pragma once
// Looking into and driving the widget tree, for tests and drive scripts: find widgets by
// name or text, tap them, type into fields, read what is on screen, dump the tree as JSON
// and take screenshots. A null root means the key phone window (overlays included, since
// they are children of the window).
//
// "Shown" means what a person sees: visible, and neither the widget nor an ancestor at
// alpha 0. Search order is topmost first: later siblings (drawn above) before earlier ones.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class QImage;
class QWidget;

namespace platform::ui {

class WidgetTree {
  public:
    // The topmost visible widget with that objectName (alpha is not considered, so a view
    // hidden by alpha can still be inspected).
    static QWidget* find(const QWidget* root, const QString& objectName);
    static QList<QWidget*> findAll(const QWidget* root, const QString& objectName,
                                   bool visibleOnly = true);
    // The topmost shown button, label or field whose text is exactly `text`
    // (buttons first: an alert's "确定" is found over a label reading "确定").
    static QWidget* findByText(const QWidget* root, const QString& text);

    // Taps like a finger: the widget must be shown, enabled and not covered by another
    // widget at its centre (an alert's cover or a progress overlay). Buttons are clicked;
    // other widgets get a mouse press and release at their centre.
    static bool tap(QWidget* widget, QString* error = nullptr);
    // A tap at `point` of the widget (its own points from its top left).
    static bool tapAt(QWidget* widget, const QPoint& point, QString* error = nullptr);
    static bool tap(const QWidget* root, const QString& objectName, QString* error = nullptr);

    // Types `text` into a QLineEdit, QTextEdit or QPlainTextEdit as key presses (so length
    // limits, validators and edit signals apply); `replace` clears the field first.
    static bool typeText(QWidget* widget, const QString& text, bool replace = true,
                         QString* error = nullptr);

    // The text a widget shows (button title, label, field; a password field as dots).
    static QString text(const QWidget* widget);
    // Texts of all shown widgets under root, in drawing order (bottom to top), non-empty.
    static QStringList visibleTexts(const QWidget* root);

    // The tree as JSON: class, objectName, frame (in the parent) and windowFrame (in the
    // root), visible, shown, alpha, enabled, text, image name; children. Hidden widgets
    // are listed without their children unless includeHidden.
    static QJsonObject dump(const QWidget* root, bool includeHidden = false);
    static QByteArray dumpJson(const QWidget* root, bool includeHidden = false);

    static QImage screenshot(const QWidget* root);
    static bool saveScreenshot(const QWidget* root, const QString& path);

  private:
    static const QWidget* resolve(const QWidget* root);
};

}  // namespace platform::ui
