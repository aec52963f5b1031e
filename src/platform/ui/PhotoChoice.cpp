/*
 * Presents an untitled action sheet with library, camera and cancel actions. Each action captures
 * a QPointer to the presenter along with the callback, and openSource passes a non-null image to
 * the callback only while the presenter still exists.
 */
#include "platform/ui/PhotoChoice.h"

#include <QPointer>

#include "platform/log/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PhotoSource.h"

namespace platform::ui {

namespace {
void openSource(QPointer<QWidget> presenter, PhotoSource::SourceType type,
                std::function<void(const QImage&)> picked) {
    // Editing is requested (true); the QPointer is checked again when the answer arrives.
    PhotoSource::present(presenter, type, true, [presenter, picked](const QImage& image) {
        if (!presenter || image.isNull()) return;  // cancelled, or the screen is gone
        picked(image);
    });
}
}  // namespace

void choosePhoto(QWidget* presenter, std::function<void(const QImage&)> picked) {
    QPointer<QWidget> guard(presenter);
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction(
        QStringLiteral("从相册选择"), AlertController::ActionStyle::Default,
        [guard, picked] { openSource(guard, PhotoSource::SourceType::PhotoLibrary, picked); });
    sheet->addAction(QStringLiteral("拍照"), AlertController::ActionStyle::Default,
                     [guard, picked] {
                         // Availability is checked when the action is chosen, so the camera button
                         // is always on the sheet.
                         if (!PhotoSource::isSourceTypeAvailable(PhotoSource::SourceType::Camera)) {
                             Log::line(QStringLiteral("该设备无摄像头"));
                             return;
                         }
                         openSource(guard, PhotoSource::SourceType::Camera, picked);
                     });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    // If present() returns false, the sheet was not shown, and it is deleted here.
    if (!sheet->present(presenter)) delete sheet;
}

}  // namespace platform::ui
