#pragma once
// The errand runner's identity photos and application. Four slots (head photo, ID card
// front, back, hand-held), each filled from the photo library or the camera and written
// to its fixed file in "ImageFile"; a photo that cannot be written leaves its slot as it was
// ("照片保存失败，请重试"). Only photos written on this screen are sent: a slot whose file was
// not written here, or has gone since, is asked for again and nothing is sent. Submit
// uploads the four photos at once, each in its own
// multipart request to "/img/upload", and the reply that completes the four URLs sends the
// application (AuthenticationModel) to "/postman/modify". On success: "上传成功" and back
// to the home screen, three levels down. The uploads run behind a 60 s request watchdog, the
// application behind a 30 s one. An application whose outcome is unknown reads the profile
// again: a courier under review counts as a success, and no photo is uploaded again. The four
// uploads end together: a refusal shows its "msg"; a failure, or an answer lost, says
// "照片上传失败，请重试", one given up at its time limit the time-out text (nothing names a
// stored file yet: the courier may submit again).
// While a submission (or its read-back) is unanswered, submit does nothing.

#include <QString>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"

class UploadPhotoCell;
class UploadButtonCell;
namespace application {
class PhotoSlotView;
class TableView;
}  // namespace application

class UploadPhotoTableViewController : public RequestScreen {
    Q_OBJECT
  public:
    // The slots in upload order (the upload index): 0 front, 1 back, 2 hand-held, 3 head.
    enum Slot { ZM = 0, FM = 1, SC = 2, TX = 3 };

    explicit UploadPhotoTableViewController(QObject* parent = nullptr);

    QString postmanName, postmanIdCard, postmanCity, postmanPassword, postmanOncePassword;

    UploadPhotoCell* cell = nullptr;
    UploadButtonCell* buttonCell = nullptr;
    QString imagePathZM, imagePathFM, imagePathSC, imagePathXT;

    void tapGestureClick1();  // ID card front
    void tapGestureClick2();  // ID card back
    void tapGestureClick3();  // hand-held
    void tapGestureClick4();  // head photo
    // The picker's answer: fills the slot named by the session's currentImageView.
    void imagePickerDidFinishPickingImage(const QImage& image);
    void affirmSubmitClick();
    void setupNetWork();
    void sss();
    void backBarButtonClick();

    // Shared by every instance for the process: set by the first successful return.
    static bool returnFlag;

    application::PhotoSlotView* slotView(Slot slot) const;
    QString slotPath(Slot slot) const;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

  private:
    void setTheImagePath();
    void addGesture();
    void choose(Slot slot);
    // The application went through: "上传成功" and back to the home screen.
    void applied();
    QString& sessionUrl(Slot slot);
    platform::RequestManager*& managerSlot(Slot slot);

    application::TableView* table_ = nullptr;
    platform::RequestManager* netZMmanager = nullptr;
    platform::RequestManager* netFMmanager = nullptr;
    platform::RequestManager* netSCmanager = nullptr;
    platform::RequestManager* netTXmanager = nullptr;
    platform::RequestManager* netManager = nullptr;
    // Requests out. A screen popped while some run stays alive, out of the stack, until
    // their replies have been handled (they may still send the application).
    void requestStarted() { ++inFlight_; }
    void requestEnded();
    int inFlight_ = 0;
    bool orphaned_ = false;
    bool written_[4] = {};  // per slot: its file was written by this screen
    QByteArray photos_[4];  // per slot: the bytes the submission sends
    changes::Guard changes_;
};
