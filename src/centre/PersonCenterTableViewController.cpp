/*
 * Drives the profile page. viewDidLoad places the cell, connects its five row buttons and fetches
 * the profile under the watchdog. reloadData sets the head photo and shows either the bank-card
 * layout or the hotline layout, chosen from PostmanImformationHelper. Every change goes through
 * changes::send, each with its own tracker: the photo upload and then its record use icon_, the
 * password uses password_, and the phone uses phone_. busy() refuses new actions while any tracker
 * blocks. Each change's end callback copies the session cookie. When the service never answered,
 * the callback reads the profile carried in ended.reply to decide what to store and show.
 */
#include "centre/PersonCenterTableViewController.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QUrl>

#include "centre/BalanceAndCardViewController.h"
#include "centre/BindingCardsViewController.h"
#include "centre/CentreWidgets.h"
#include "centre/PersonCenterCell.h"
#include "centre/ProfileRequest.h"
#include "core/ChangeList.h"
#include "core/ChangeReadBack.h"
#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PhotoFiles.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/View.h"

using platform::ui::PhotoSource;

namespace {

constexpr int kBarBottom = 64;
constexpr int kProfileWatchdog = 30;
// An upload carries a whole photo, so it gets 60 seconds; the other requests get 30.
constexpr int kUploadWatchdog = 60;
const char* kUploadRefused = "照片上传失败，请重试";
// What the courier is told of a change whose outcome nobody here can know.
const char* kPasswordUnknown =
    "未能确认密码是否已修改：修改可能已经生效。请先用新密码，不行再用原密码。";
const char* kPhoneUnknown =
    "未能确认手机号是否已修改：修改可能已经生效。登录时请先用新号码，不行再用原号码。";
const char* kIconUnknown = changes::kIconUnknownText;

}  // namespace

PersonCenterTableViewController::PersonCenterTableViewController(QObject* parent)
    : RequestScreen(parent),
      icon_(QStringLiteral("头像")),
      password_(QStringLiteral("修改密码")),
      phone_(QStringLiteral("修改手机号")) {}

// lazyManager creates the manager on first use and returns the same one afterwards.
platform::RequestManager* PersonCenterTableViewController::manager() {
    return lazyManager(manager_);
}

void PersonCenterTableViewController::viewDidLoad() {
    setTitle(QStringLiteral("个人中心"));
    centre::setBackButton(this, [this] { backClick(); });
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(QColor(232, 234, 235));
    cell = new PersonCenterCell(root);
    cell->setBackgroundColor(QColor(232, 234, 235));
    cell->setGeometry(0, kBarBottom, root->width(), PersonCenterCell::kHeight);
    connect(cell->personCenterIconButton, &QAbstractButton::clicked, this, [this] { iconClick(); });
    connect(cell->changePasswordButton, &QAbstractButton::clicked, this,
            [this] { passwordClick(); });
    connect(cell->changePhoneButton, &QAbstractButton::clicked, this, [this] { phoneClick(); });
    connect(cell->changeBankCardButton, &QAbstractButton::clicked, this, [this] { bankClick(); });
    connect(cell->ServiceTelButton, &QAbstractButton::clicked, this, [this] { usePhoneClick(); });
    setWarningView();
    // imagePicked writes the chosen photo to this path, and uploadImage reads it back.
    imagePath = platform::PhotoFiles::folder() + QStringLiteral("/image.png");
    // Sets the placeholder head and the layout from the helper's flags before any profile has
    // arrived.
    reloadData();

    showProgress();
    countDownTime(kProfileWatchdog);
    getPostmanDetailsForNetWork();
}

void PersonCenterTableViewController::backClick() { askPop(); }

// ---- the profile

void PersonCenterTableViewController::getPostmanDetailsForNetWork() {
    centre::requestProfile(
        this, manager(), QStringLiteral("个人中心"),
        [this](GetPostmanDetailsModel model, const QJsonValue& reply) {
            getModel = std::make_shared<GetPostmanDetailsModel>(std::move(model));
            platform::Log::line(
                QStringLiteral("responseObject ==== %1").arg(platform::Log::shown(reply)));
            reloadData();
        });
}

void PersonCenterTableViewController::showProfile(const QJsonValue& reply) {
    auto model = platform::Mapper::toRecord<GetPostmanDetailsModel>(reply);
    // A reply without a postman leaves the shown profile and getModel unchanged.
    if (!model.postman) return;
    getModel = std::make_shared<GetPostmanDetailsModel>(std::move(model));
    reloadData();
}

void PersonCenterTableViewController::reloadData() {
    const returnPostman* postman = getModel ? getModel->postman.get() : nullptr;
    const QPixmap placeholder = PersonCenterCell::headPlaceholder();
    // A non-empty icon address is loaded through the shared image cache with the placeholder;
    // otherwise the placeholder is shown directly.
    if (postman && !postman->icon.isEmpty())
        platform::ui::ImageCache::shared().setImage(cell->postmanIcon, postman->icon, placeholder);
    else
        cell->postmanIcon->setImage(placeholder);

    const auto& helper = PostmanImformationHelper::manager();
    // Only these two combinations change the layout. Any other, such as professionId 2 with
    // mineTypeId 0, leaves every alpha as it was.
    if (helper.professionId == 1 && helper.mineTypeId == 0) {
        // A full-time courier: the hotline takes the bank card's row.
        cell->changeBankCardButton->setTitle(QString::fromUtf8(kHotlineTitle));
        platform::ui::setAlpha(cell->NewKefuPhoneLabel, 1);
        platform::ui::setAlpha(cell->bankCardIamgeView, 0);
        platform::ui::setAlpha(cell->ServiceTelButton, 0);
        platform::ui::setAlpha(cell->kefuPhoneLabel, 0);
    } else if (helper.mineTypeId == 1 || (helper.professionId == 0 && helper.mineTypeId == 0)) {
        platform::ui::setAlpha(cell->NewKefuPhoneLabel, 0);
        platform::ui::setAlpha(cell->bankCardIamgeView, 1);
        platform::ui::setAlpha(cell->ServiceTelButton, 1);
        platform::ui::setAlpha(cell->kefuPhoneLabel, 1);
    }
}

// ---- the head photo

void PersonCenterTableViewController::iconClick() {
    platform::Log::line(QStringLiteral("更改头像"));
    // No photo action starts while any change is still in flight.
    if (busy()) return;
    QPointer<PersonCenterTableViewController> self(this);
    // The sheet and picker callbacks may run after the page is gone; the QPointer makes them do
    // nothing then.
    auto pick = [self](PhotoSource::SourceType type) {
        if (!self) return;
        PhotoSource::present(self->view(), type, true, [self](const QImage& image) {
            if (self && !image.isNull()) self->imagePicked(image);
        });
    };
    auto* sheet = new platform::ui::AlertController(
        QString(), QString(), platform::ui::AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("从相册选择"),
                     platform::ui::AlertController::ActionStyle::Default,
                     [pick] { pick(PhotoSource::SourceType::PhotoLibrary); });
    sheet->addAction(
        QStringLiteral("拍照"), platform::ui::AlertController::ActionStyle::Default, [pick] {
            if (!PhotoSource::isSourceTypeAvailable(PhotoSource::SourceType::Camera)) {
                platform::Log::line(QStringLiteral("模拟其中无法打开照相机,请在真机中使用"));
                return;
            }
            pick(PhotoSource::SourceType::Camera);
        });
    sheet->addAction(QStringLiteral("取消"), platform::ui::AlertController::ActionStyle::Cancel);
    // If the sheet could not be shown, it is deleted here.
    if (!sheet->present(view())) delete sheet;
}

void PersonCenterTableViewController::imagePicked(const QImage& image) {
    // The photo is saved to disk before the question is asked. If the write fails, nothing is
    // asked or sent.
    if (!platform::DataDirectory::writeFile(imagePath, platform::PhotoFiles::encode(image))) {
        platform::Log::line(QStringLiteral("个人中心: 头像未能保存"));
        return;
    }
    auto* question = new platform::ui::AlertController(QStringLiteral("注意"),
                                                       QStringLiteral("是否上传头像到服务器"));
    question->addAction(QStringLiteral("取消"), platform::ui::AlertController::ActionStyle::Cancel);
    QPointer<PersonCenterTableViewController> self(this);
    question->addAction(QStringLiteral("确定"), platform::ui::AlertController::ActionStyle::Default,
                        [self] {
                            // The upload reads the file at the moment it runs, so it sends the
                            // most recently saved pick.
                            if (self) self->uploadImage();
                        });
    if (!question->present(view())) delete question;
}

void PersonCenterTableViewController::uploadImage() {
    if (busy()) return;
    // The name is the courier id plus ".png", the same on every upload, so each new photo lands at
    // the same address.
    const QString fileName =
        QString::asprintf("%s.png", qUtf8Printable(Singletonbrko::shareSingletonbrko().Id));
    // The courier id is the server's text: percent-encoded, it stays one name in the address.
    icon = api::storedFile(kUploadFolder, QString::fromUtf8(QUrl::toPercentEncoding(fileName)));
    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::Log::line(QStringLiteral("个人中心: 没有头像文件"));
        return;
    }
    const QByteArray bytes = file.readAll();
    // The address is captured by value, so the checks and callbacks keep this upload's address
    // even if icon changes.
    const QString url = icon;
    changes::Send change;
    change.logName = QStringLiteral("头像上传");
    // A two-part form: "path" carries the upload folder and "file" carries the PNG bytes under the
    // file name.
    change.request = [this, bytes, fileName](auto success, auto failure) {
        manager()->POSTMultipart(
            api::upload(),
            {{QStringLiteral("path"), kUploadFolder.toUtf8(), {}, {}},
             {QStringLiteral("file"), bytes, fileName, QStringLiteral("image/png")}},
            std::move(success), std::move(failure));
    };
    // The photo is stored at the courier's fixed address: a profile that already names it
    // shows the new picture there.
    change.check = changes::profile([url](const returnPostman& p) { return p.icon == url; });
    change.unknownText = QString::fromUtf8(kIconUnknown);
    change.watchdogSeconds = kUploadWatchdog;
    // The service refused the photo itself (too large, say), or it never went up.
    change.failureText = QString::fromUtf8(kUploadRefused);
    changes::send(this, icon_, manager(), change, [this, url](const changes::Ended& ended) {
        // The session stays: a passing network fault must not sign the courier out of every
        // screen.
        SessionCookie::copyToDefaults();
        // When the service answered, only a made upload goes on to the second step, which records
        // the address in the profile.
        if (ended.answered) {
            if (ended.outcome == changes::Outcome::Made) uploadHeadView();
            return;
        }
        // The photo may be stored at its address: the head photo the service holds is fetched
        // anew.
        platform::ui::ImageCache::shared().forget(url);
        if (ended.outcome == changes::Outcome::Made) headPhotoRecorded(url);
        showProfile(ended.reply);
    });
}

// The second step stores the uploaded address as the courier's icon through the modify endpoint.
void PersonCenterTableViewController::uploadHeadView() {
    const QString url = icon;
    changes::Send change;
    change.logName = QStringLiteral("头像记录");
    change.request = [this, url](auto success, auto failure) {
        manager()->POST(api::modify(), QJsonObject{{QStringLiteral("icon"), url}},
                        std::move(success), std::move(failure));
    };
    change.check = changes::profile([url](const returnPostman& p) { return p.icon == url; });
    change.unknownText = QString::fromUtf8(kIconUnknown);
    change.watchdogSeconds = kProfileWatchdog;
    changes::send(this, icon_, manager(), change, [this, url](const changes::Ended& ended) {
        SessionCookie::copyToDefaults();
        if (ended.answered) {
            // After the recorded change, the full profile is fetched anew under the watchdog, with
            // progress shown.
            if (ended.outcome != changes::Outcome::Made) return;
            headPhotoRecorded(url);
            showProgress();
            countDownTime(kProfileWatchdog);
            getPostmanDetailsForNetWork();
            return;
        }
        // The photo went up: whatever the record, the picture at its address is new.
        platform::ui::ImageCache::shared().forget(url);
        if (ended.outcome == changes::Outcome::Made) headPhotoRecorded(url);
        // The head photo the service holds.
        showProfile(ended.reply);
    });
}

void PersonCenterTableViewController::headPhotoRecorded(const QString& url) {
    showWarning(QStringLiteral("上传成功"));
    // Other screens that read the session's icon see the new address.
    Singletonbrko::shareSingletonbrko().icon = url;
    // Same address, new picture: the cached one is stale.
    platform::ui::ImageCache::shared().forget(url);
}

// ---- password and phone

void PersonCenterTableViewController::passwordClick() {
    if (busy()) return;
    // alert1 and alert2 keep the dialogs so that confirmDialog can close the matching one.
    alert1 = showDialog(Change::Password);
}

void PersonCenterTableViewController::phoneClick() {
    if (busy()) return;
    alert2 = showDialog(Change::Phone);
}

platform::ui::CustomAlertView* PersonCenterTableViewController::showDialog(Change change) {
    auto* content = new platform::ui::View;
    content->setObjectName(change == Change::Password ? QStringLiteral("passwordView")
                                                      : QStringLiteral("phoneView"));
    content->setBackgroundColor(Qt::white);
    content->resize(250, 90);
    auto* field = centre::makeField(
        content,
        change == Change::Password ? QStringLiteral("password") : QStringLiteral("changePhone"),
        QString::fromUtf8(change == Change::Password ? kEmptyPassword : kEmptyPhone), 14,
        QColor(229, 229, 229), Qt::AlignHCenter);
    field->setGeometry(15, 10, 220, 30);
    if (change == Change::Password) {
        field->setEchoMode(QLineEdit::Password);
        // password and changePhone keep the fields that confirmDialog reads.
        password = field;
    } else {
        field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        changePhone = field;
    }
    auto button = [content](const QString& name, const QString& title, int x) {
        auto* b = new platform::ui::Button(title, content);
        b->setObjectName(name);
        b->setBackgroundColor(QColor(255, 211, 7));
        b->setTitleColor(Qt::black);
        b->setCornerRadius(5);
        b->setFontSize(14);
        b->setGeometry(x, 50, 105, 30);
        return b;
    };
    auto* cancel = button(QStringLiteral("cancelButton"), QStringLiteral("取消"), 15);
    auto* confirm = button(QStringLiteral("confirmButton"), QStringLiteral("确定"), 130);
    auto* dialog = new platform::ui::CustomAlertView(content, true);
    // If the dialog is already gone, a press on cancel does nothing.
    QPointer<platform::ui::CustomAlertView> guard(dialog);
    connect(cancel, &QAbstractButton::clicked, this, [guard] {
        if (guard) guard->close();
    });
    connect(confirm, &QAbstractButton::clicked, this, [this, change] { confirmDialog(change); });
    dialog->show(view());
    return dialog;
}

void PersonCenterTableViewController::confirmDialog(Change change) {
    // Both are QPointers: a dialog or field that no longer exists yields no close and an empty
    // text.
    QPointer<platform::ui::CustomAlertView> dialog = change == Change::Password ? alert1 : alert2;
    QPointer<QLineEdit> field = change == Change::Password ? password : changePhone;
    const QString text = field ? field->text() : QString();
    // The dialog closes before the check, so empty input both closes it and shows the warning.
    if (dialog) dialog->close();
    if (text.isEmpty()) {
        // Nothing to store: an empty password or phone is never sent.
        showWarning(QString::fromUtf8(change == Change::Password ? kEmptyPassword : kEmptyPhone));
        return;
    }
    const QString key =
        change == Change::Password ? QStringLiteral("password") : QStringLiteral("phone");
    usingNetWorkPostWithURL(api::modify(), QJsonObject{{key, text}});
}

void PersonCenterTableViewController::usingNetWorkPostWithURL(const QString& url,
                                                              const QJsonObject& parameters) {
    if (busy()) return;
    const QString phoneKey = QStringLiteral("phone");
    // The kind of change is decided by whether a "phone" key is present; confirmDialog always
    // sends exactly one key.
    const bool isPhone = parameters.contains(phoneKey);
    const QString phone = parameters.value(phoneKey).toString();
    // Whose change it is: a read-back acts only while the app still keeps that courier.
    const Sent sent{Singletonbrko::shareSingletonbrko().Id,
                    platform::UserDefaults::standard().stringForKey(phoneKey)};
    changes::Send change;
    change.logName = isPhone ? QStringLiteral("修改手机号") : QStringLiteral("修改密码");
    change.request = [this, url, parameters](auto success, auto failure) {
        manager()->POST(url, parameters, std::move(success), std::move(failure));
    };
    // The service keeps no trace of a password that the app could read: the courier is told
    // which one to try.
    if (isPhone)
        change.check =
            changes::profile([phone](const returnPostman& p) { return p.phone == phone; });
    change.unknownText = QString::fromUtf8(isPhone ? kPhoneUnknown : kPasswordUnknown);
    change.watchdogSeconds = kProfileWatchdog;
    changes::send(this, isPhone ? phone_ : password_, manager(), change,
                  [this, isPhone, phone, sent](const changes::Ended& ended) {
                      SessionCookie::copyToDefaults();
                      if (ended.answered) {
                          if (ended.outcome != changes::Outcome::Made) return;
                          // The new number is stored before the confirmation is shown.
                          if (isPhone) phoneStored(phone);
                          showChanged();
                          return;
                      }
                      if (isPhone) phoneReadBack(ended, sent);
                  });
}

void PersonCenterTableViewController::phoneReadBack(const changes::Ended& ended, const Sent& sent) {
    // Made or not, the courier's phone is the one the service holds: the saved-session
    // sign-in sends it, so he stays signed in. Not after a sign-out or another courier's
    // sign-in since the change was sent.
    const auto postman = changes::postmanOf(ended.reply);
    // The read-back acts only when it carries a postman with the same ID and the saved phone has
    // not changed since sending.
    const bool same =
        postman && postman->ID == sent.courierId &&
        platform::UserDefaults::standard().stringForKey(QStringLiteral("phone")) == sent.savedPhone;
    if (!same) return;
    // An empty phone in the read-back is not stored, so the saved sign-in number is kept.
    if (!postman->phone.isEmpty()) phoneStored(postman->phone);
    // The success message appears only when the read-back shows the change was made.
    if (ended.outcome == changes::Outcome::Made) showChanged();
}

bool PersonCenterTableViewController::busy() const {
    // The page is busy while any one of the three trackers blocks.
    return icon_.blocks() || password_.blocks() || phone_.blocks();
}

void PersonCenterTableViewController::phoneStored(const QString& phone) {
    // The number is the courier's from now on: the mine page shows it and the saved-session
    // sign-in sends it.
    Singletonbrko::shareSingletonbrko().phone = phone;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(QStringLiteral("phone"), phone);
    defaults.synchronize();
    // Keeps the page's own copy of the profile in step with the stored number.
    if (getModel && getModel->postman) getModel->postman->phone = phone;
}

void PersonCenterTableViewController::showChanged() {
    auto* done = new platform::ui::AlertController(QStringLiteral("温馨提示您："),
                                                   QStringLiteral("修改成功！"));
    done->addAction(QStringLiteral("确定"), platform::ui::AlertController::ActionStyle::Default);
    // If the alert could not be shown, it is deleted here.
    if (!done->present(view())) delete done;
}

// ---- the bank row and the hotline

void PersonCenterTableViewController::bankClick() {
    const QString title = cell->changeBankCardButton->title();
    // The row's current title decides the action: the bind title opens card binding, the hotline
    // title dials, and any other title does nothing.
    if (title == QString::fromUtf8(kBindCardTitle)) {
        auto* binding = new BindingCardsViewController;
        const returnPostman* postman = getModel ? getModel->postman.get() : nullptr;
        // The binding page is prefilled only when the profile has cards and masking gives a
        // non-null number; otherwise it opens blank.
        if (postman && postman->bankCards != 0) {
            const QString masked =
                BalanceAndCardViewController::maskedCardNumber(postman->bankNumber);
            if (!masked.isNull()) {
                binding->bankName = postman->bankName;
                binding->bankNumber = masked;
            }
        }
        askPush(binding);
    } else if (title == QString::fromUtf8(kHotlineTitle)) {
        callHotline();
    }
}

void PersonCenterTableViewController::usePhoneClick() {
    platform::Log::line(QStringLiteral("拨打服务电话"));
    callHotline();
}

void PersonCenterTableViewController::callHotline() {
    // Dials the hotline read from Settings when the tap happens, not the number shown on the
    // labels.
    platform::Dialler::openUrl(
        QString::asprintf("tel://%s", qUtf8Printable(platform::Settings::shared().hotline())));
}
