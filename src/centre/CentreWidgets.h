#pragma once
// Pieces the personal centre's screens share, so that they look and behave alike.
//
// The warning view of the personal centre (150 x 30, its top edge 50 points above the
// centre of the screen's view, a label of the same size) is RequestScreen's own:
// call setWarningView() with its defaults in viewDidLoad and showWarning(text) after.

#include <QColor>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace platform::ui {
class Button;
class Label;
class ViewController;
}  // namespace platform::ui

namespace centre {

// The yellow of selected tabs and action buttons, RGB (255, 211, 7).
inline QColor yellow() { return QColor(255, 211, 7); }
// The page background under white panels, RGB (240, 240, 240).
inline QColor pageGrey() { return QColor(240, 240, 240); }
// Body text and secondary text.
inline QColor darkText() { return QColor(51, 51, 51); }
inline QColor greyText() { return QColor(153, 153, 153); }

// Puts a back button with the picture "fanhui_btn_down@3x" (drawn here when the bundle has
// none) on the left of `screen`'s navigation bar; a tap runs `action`.
void setBackButton(platform::ui::ViewController* screen, std::function<void()> action);

// A label with the given size, colour and alignment.
platform::ui::Label* makeLabel(QWidget* parent, const QString& objectName, const QString& text,
                               qreal fontSize, const QColor& colour,
                               Qt::Alignment alignment = Qt::AlignLeft);
// The centre's action button: yellow, black title, corner radius 5.
platform::ui::Button* makeYellowButton(QWidget* parent, const QString& objectName,
                                       const QString& title, qreal fontSize = 17);
// A text field: no frame, `background`, centred or left text of `fontSize` points.
QLineEdit* makeField(QWidget* parent, const QString& objectName, const QString& placeholder,
                     qreal fontSize, const QColor& background,
                     Qt::Alignment alignment = Qt::AlignLeft);

}  // namespace centre
