#pragma once
// The profile page ("个人中心"), opened by the mine page once the account password has been
// confirmed: the head photo, the account password and phone, the bank card and the hotline.
//
// - The profile ("/profile", overlay, 30 s watchdog) is fetched when the view loads and
//   again after a head photo change. A refusal shows its "msg" in the warning view and
//   keeps the record shown.
// - Head photo: a sheet ("从相册选择", "拍照", "取消"); the picked picture is written over
//   "ImageFile/image.png" in the documents folder, and after "确定" to "是否上传头像到服务器"
//   it is uploaded ("/img/upload", folder "410100", file "<courier id>.png", overlay, 60 s
//   watchdog), then recorded with "/postman/modify" {"icon": URL} (overlay, 30 s watchdog);
//   "上传成功" updates Singletonbrko::icon and fetches the profile again. An upload that fails
//   leaves the session alone and says "照片上传失败，请重试". An upload or a record whose
//   outcome is unknown reads the profile again and shows the head photo the service holds
//   ("上传成功" when it is the new one: the photo goes to the courier's fixed address).
// - Password and phone: a small dialog over a dimmed cover (the cover closes it); "确定"
//   sends {"password"} or {"phone"} to "/postman/modify" (overlay, 30 s watchdog). An empty
//   text is refused with a message and nothing is sent. A stored change says "修改成功！";
//   a new phone also becomes Singletonbrko::phone and the saved "phone". A phone change
//   whose outcome is unknown reads the profile again: the phone the service holds becomes
//   the app's ("修改成功！" when it is the new one). A password change whose outcome is
//   unknown says that it may have been made and which password to try.
// - One change at a time: while one (or its read-back) is unanswered, the head photo,
//   password and phone buttons do nothing. Each of the three keeps its own unknown outcome:
//   it is read again before that change is sent again.
// - The bank row acts by its title: "   绑定银行卡" opens the card binding page with the
//   record's bank name and masked number (when a card is bound); "   联系客服" (a full-time
//   courier's row) calls the hotline, as the hotline row does.
//
// Widget names: the cell's (PersonCenterCell); in the dialogs password / changePhone, and
// the buttons cancelButton ("取消") and confirmButton ("确定").

#include <QPointer>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"
#include "core/records/GetPostmanDetailsModel.h"

class QImage;
class QLineEdit;
class PersonCenterCell;

namespace platform::ui {
class CustomAlertView;
}

class PersonCenterTableViewController : public RequestScreen {
    Q_OBJECT
  public:
    static inline const QString kUploadFolder = QStringLiteral("410100");
    static inline const char* kBindCardTitle = "   绑定银行卡";
    static inline const char* kHotlineTitle = "   联系客服";
    static inline const char* kEmptyPassword = "请输入更改的密码";
    static inline const char* kEmptyPhone = "请输入更改的电话";

    explicit PersonCenterTableViewController(QObject* parent = nullptr);

    void backClick();
    void getPostmanDetailsForNetWork();
    void iconClick();
    void passwordClick();
    void phoneClick();
    void bankClick();
    void usePhoneClick();
    void uploadHeadView();
    void usingNetWorkPostWithURL(const QString& url, const QJsonObject& parameters);

    // A picked photo: written to imagePath, then the question before the upload.
    void imagePicked(const QImage& image);
    // The upload of the photo in imagePath (what "确定" starts).
    void uploadImage();
    // Sets the cell up from the last profile and the courier's role.
    void reloadData();

    std::shared_ptr<GetPostmanDetailsModel> getModel;
    PersonCenterCell* cell = nullptr;
    QString imagePath;
    QString icon;
    QPointer<QLineEdit> password;
    QPointer<QLineEdit> changePhone;
    QPointer<platform::ui::CustomAlertView> alert1;
    QPointer<platform::ui::CustomAlertView> alert2;

  protected:
    void viewDidLoad() override;

  private:
    enum class Change { Password, Phone };
    platform::ui::CustomAlertView* showDialog(Change change);
    void confirmDialog(Change change);
    // The courier a change was sent for, and the phone the app saved for him then.
    struct Sent {
        QString courierId;
        QString savedPhone;
    };
    // A phone change whose outcome was unknown, read again: the phone the service holds.
    void phoneReadBack(const changes::Ended& ended, const Sent& sent);
    // Whether a change of the page is unanswered (or read again): then none starts.
    bool busy() const;
    void phoneStored(const QString& phone);
    void showChanged();
    void headPhotoRecorded(const QString& url);
    // Shows the profile in a reply (what a read-back found), when it holds one.
    void showProfile(const QJsonValue& reply);
    void callHotline();
    platform::RequestManager* manager();

    platform::RequestManager* manager_ = nullptr;
    // The page's changes, one at a time: the head photo (its upload, then its record), the
    // password and the phone.
    changes::Guard icon_;
    changes::Guard password_;
    changes::Guard phone_;
};
