#pragma once
// The photo-source step of the identity photo screens: a sheet without title with
// "从相册选择", "拍照" and "取消"; the library or the camera (without a camera it only
// logs "该设备无摄像头"); the picked (edited) picture goes to `picked`. Cancelling the
// sheet or the picker, or a picker that returns nothing, calls nothing.

#include <QImage>
#include <functional>

class QWidget;

namespace application {

void choosePhoto(QWidget* presenter, std::function<void(const QImage&)> picked);

}  // namespace application
