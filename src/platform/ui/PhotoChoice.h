#pragma once
// The photo-source step of the screens that take photos: a sheet without title with
// "从相册选择" (the library), "拍照" (the camera; without a camera it only logs
// "该设备无摄像头") and "取消"; the picked (edited) picture goes to `picked`. Cancelling
// the sheet or the picker, or a picker that returns nothing, calls nothing; neither does
// a pick that comes back after the presenter is gone.

#include <QImage>
#include <functional>

class QWidget;

namespace platform::ui {

void choosePhoto(QWidget* presenter, std::function<void(const QImage&)> picked);

}  // namespace platform::ui
