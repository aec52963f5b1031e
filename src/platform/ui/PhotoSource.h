#pragma once
// Where photos come from: the photo library (a file dialog on a desktop) or the camera.
// This build has no camera backend, so the camera is available only when a test says so.
//
// present() opens the source and calls `done` exactly once, on the main thread, with the
// image chosen, or with a null image when the person cancels. "Editing allowed" hands
// back the picture as chosen (a desktop offers no cropping step).
//
// Tests set a test source: present() then asks it instead of opening a dialog (a null
// image answers as a cancel). Drive scripts and the tour set the setting
// "photoLibraryFolder": the library then hands out that folder's pictures in name order,
// one per pick, starting over after the last, without a dialog.

#include <QImage>
#include <functional>

class QWidget;

namespace platform::ui {

class PhotoSource {
  public:
    enum class SourceType { PhotoLibrary, Camera };
    using Completion = std::function<void(const QImage& image)>;
    using TestSource = std::function<QImage(SourceType type)>;

    // Largest picture accepted from a file (either side, in pixels); larger ones are refused.
    static constexpr int kMaxSide = 8000;

    static bool isSourceTypeAvailable(SourceType type);
    static void present(QWidget* presenter, SourceType type, bool allowsEditing, Completion done);

    static void setTestSource(TestSource source);    // empty: back to the real dialogs
    static void setCameraAvailable(bool available);  // tests
    static int presentedCount();                     // how many times a source was opened (tests)

    // Reads an image file for the library source: null when unreadable or too large.
    static QImage readImageFile(const QString& path);
};

}  // namespace platform::ui
