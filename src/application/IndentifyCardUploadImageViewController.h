#pragma once
// The service provider's identity photos and application. Up to five slots (head photo,
// ID card front, back, hand-held, and the qualification certificate when a chosen service
// asks for one); each picked photo is written to "ImageFile" under a name of its own (one
// that cannot be written leaves its slot as it was: "照片保存失败，请重试"). Only photos
// written on this screen are sent: a slot whose file has gone is asked for again.
// Upload sends every needed photo in slot order in one multipart request (watchdog 60 s),
// then the application (UploadViewUrlModel) to "/postman/modify" (watchdog 30 s). On
// success: "上传成功" and back to the home screen, five levels down. An application whose
// outcome is unknown reads the profile again: a courier under review counts as a success,
// and no photo is uploaded again. An upload that fails, or whose answer is lost, says
// "照片上传失败，请重试" (given up at its time limit, the time-out text): a stored file changes
// nothing until the application names it, so the courier may upload again. While a submission (or
// its read-back) is unanswered, upload does nothing.

#include <QImage>
#include <QStringList>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"

class UploadImageViewCell;
namespace application {
class PhotoSlotView;
class TableView;
}  // namespace application
namespace platform::ui {
class Button;
}

class IndentifyCardUploadImageViewController : public RequestScreen {
    Q_OBJECT
  public:
    static constexpr int kSlots = 5;
    static inline const QString kUploadFolder = QStringLiteral("410100/icon/user");

    explicit IndentifyCardUploadImageViewController(QObject* parent = nullptr);

    QString postmanName, postmanIdCard, postmanCity, postmanPassword, postmanOncePassword,
        postmanYears;

    UploadImageViewCell* cell = nullptr;
    QString photoMark;       // "photo1".."photo5" while a slot is being filled
    QString imageDocPath;    // the folder "ImageFile"
    QImage image;            // the photo just picked, until the screen shows it
    QStringList photoArray;  // the files to upload, one per filled slot, in slot order

    // Per slot N (1..5): file name and path of its latest photo, and N once it has one.
    QString photoImage(int slot) const { return photoImage_[slot]; }
    QString imagePath(int slot) const { return imagePath_[slot]; }
    int photoIndexNumber(int slot) const { return photoIndexNumber_[slot]; }

    void tapGestureClick(int slot);  // tapGestureClick1..5
    void imagePickerDidFinishPickingImage(const QImage& picked);
    void uploadButtonAction();
    void uploadImagePathForNetWork(const QStringList& urls);

    bool needsAptitude() const;
    int rowHeight() const;
    application::PhotoSlotView* slotView(int slot) const;
    platform::ui::Button* uplaodButton() const { return uplaodButton_; }

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    void showPickedPhoto();
    // The application went through: "上传成功" and back to the home screen.
    void applied();

    application::TableView* tableView_ = nullptr;
    platform::ui::Button* uplaodButton_ = nullptr;
    platform::RequestManager* manager = nullptr;
    QString photoImage_[kSlots + 1];
    QString imagePath_[kSlots + 1];
    int photoIndexNumber_[kSlots + 1] = {};
    changes::Guard changes_;
};
