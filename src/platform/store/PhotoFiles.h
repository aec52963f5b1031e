#pragma once
// Photos the courier picks, kept as files in the folder "ImageFile" of the documents
// folder until they are uploaded. They are the signed-in courier's: the sign-out removes
// them all (removeAll).

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

class PhotoFiles {
  public:
    // The folder, created (with its parents) when missing.
    static QString folder();
    // The picture as PNG data, or JPEG data of quality 100 when PNG gives nothing; empty
    // when neither can be made.
    static QByteArray encode(const QImage& image);
    // A new file name in `folder` for a photo picked now: the time to the second as
    // "yyyyMMddHHmmss" and ".png"; a second photo within the same second gets "-1", "-2",
    // ... before ".png", so it never replaces an earlier one.
    static QString newFileName(const QString& folder);
    // Removes every file of the folder (the folder stays); false when one could not be
    // removed (logged).
    static bool removeAll();
};

}  // namespace platform
