#pragma once
// Pictures of the task screens by their bundle names, drawn here: the photo slot's
// placeholder "camera_btnNew", the back arrow "fanhui_btn_down@3x", the fold arrow "up_btn@3x"
// (map open: folds the map away) and "down_btn@3x" (map folded: brings it back), the
// pop-ups' close image "guanbi_btn", the spinner "loading_icon" and the share picture
// "show_img.php1". A bundled image of that name wins when there is one. Each name and size
// is drawn once and the same image handed out again, so pictures can be compared.
//
// An image view given a picture through setPicture remembers its name (pictureOf), so the
// screens can tell a placeholder from a photo.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

namespace tasks {

inline constexpr const char* kCameraPlaceholder = "camera_btnNew";
inline constexpr const char* kBackArrow = "fanhui_btn_down@3x";
inline constexpr const char* kFoldArrow = "up_btn@3x";
inline constexpr const char* kUnfoldArrow = "down_btn@3x";
inline constexpr const char* kCloseImage = "guanbi_btn";
inline constexpr const char* kSpinner = "loading_icon";
inline constexpr const char* kShareImage = "show_img.php1";

QPixmap taskPicture(const QString& name, const QSize& size);
// The share picture as an image (PNG-sized, 300 x 300).
QImage shareImage();

// Shows the picture of that name in an image view and remembers the name ("" for a photo).
void setPicture(QWidget* imageView, const QString& name);
void setPhoto(QWidget* imageView, const QPixmap& photo);
QString pictureOf(const QWidget* imageView);

}  // namespace tasks
