/*
 * Opens a photo source and reports a single image through the completion. present() tries, in
 * order: the test source; the folder named by the "photoLibraryFolder" setting (library only); the
 * camera, which answers with a null image; and finally a non-native file dialog, where a shared
 * flag lets only the first answer through. Images read from files pass through readImageFile,
 * which checks the size in the file header before decoding. The camera flag, the open count and
 * the folder index are file-level statics shared by every call.
 */
#include "platform/ui/PhotoSource.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

namespace {
PhotoSource::TestSource& testSource() {
    static PhotoSource::TestSource source;
    return source;
}
bool cameraAvailable = false;
int presented = 0;
// A single index serves every folder and only grows. With three files, picks 0, 1, 2 and 3 give
// files 0, 1, 2 and 0.
int folderNext = 0;

// The next picture of the folder named by the setting, or a null image.
QImage fromFolder(const QString& folder) {
    const QStringList files =
        QDir(folder).entryList({"*.png", "*.jpg", "*.jpeg", "*.bmp"}, QDir::Files, QDir::Name);
    // A missing or empty folder gives a null image, which the caller treats as a cancel.
    if (files.isEmpty()) return QImage();
    const QString file = files.at(folderNext++ % files.size());
    return PhotoSource::readImageFile(QDir(folder).filePath(file));
}
}  // namespace

bool PhotoSource::isSourceTypeAvailable(SourceType type) {
    return type == SourceType::PhotoLibrary || cameraAvailable;
}

void PhotoSource::setTestSource(TestSource source) { testSource() = std::move(source); }
void PhotoSource::setCameraAvailable(bool available) { cameraAvailable = available; }
int PhotoSource::presentedCount() { return presented; }

QImage PhotoSource::readImageFile(const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    // The size comes from the header. An invalid size falls through to read(). An image of 8001 x
    // 10 is refused, and 8000 x 8000 is accepted.
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide)) {
        Log::line(QStringLiteral("photo too large: %1 x %2").arg(size.width()).arg(size.height()));
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull()) Log::line(QStringLiteral("photo unreadable: %1").arg(reader.errorString()));
    return image;
}

void PhotoSource::present(QWidget* presenter, SourceType type, bool allowsEditing,
                          Completion done) {
    Q_UNUSED(allowsEditing);
    // Counted for every call, including those the test source answers.
    ++presented;
    // An empty std::function tests false, so the test source answers only when it is set.
    if (testSource()) {
        const QImage image = testSource()(type);
        if (done) done(image);
        return;
    }
    const QString folder = Settings::shared().value(QStringLiteral("photoLibraryFolder"));
    if (type == SourceType::PhotoLibrary && !folder.isEmpty()) {
        if (done) done(fromFolder(folder));
        return;
    }
    if (type == SourceType::Camera) {
        // No camera backend in this build: nothing to show.
        if (done) done(QImage());
        return;
    }
    auto* dialog =
        new QFileDialog(presenter ? presenter->window() : nullptr, QStringLiteral("选择照片"),
                        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                        QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Both handlers share this flag, so only the first of fileSelected and rejected calls done.
    // For example, the screen's destruction rejecting the dialog after a pick does nothing.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [done, answered](const QString& path) {
                         if (*answered) return;
                         *answered = true;
                         if (done) done(readImageFile(path));
                     });
    QObject::connect(dialog, &QDialog::rejected, dialog, [done, answered] {
        if (*answered) return;
        *answered = true;
        if (done) done(QImage());
    });
    // The dialog is its screen's: it goes with it, as a cancel, and while open it holds its
    // screen as the screen's pop-ups do.
    if (ViewController* screen = PhoneWindow::screenOf(presenter))
        QObject::connect(screen, &QObject::destroyed, dialog, &QDialog::reject);
    // open() returns at once; done runs later from the signal handlers.
    dialog->open();
    // Registered only when the presenter is in a window; with a null presenter the dialog is not
    // tracked.
    if (PhoneWindow* window = presenter ? PhoneWindow::forWidget(presenter) : nullptr)
        window->addDialog(dialog, presenter);
}

}  // namespace platform::ui
