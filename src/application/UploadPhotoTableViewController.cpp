/*
 * Drives the errand runner's identity-photo screen: it builds the photo and submit cells and lets
 * each slot be filled from the picker and written to its fixed file. On submit it re-reads all
 * four files and uploads them in four parallel multipart requests; once every upload has an
 * address, it posts the application. Both steps go through changes::send with the shared changes_
 * guard, which also blocks a second submit while one runs. The Singletonbrko session carries the
 * chosen slot view to the picker answer and the uploaded addresses to sss. inFlight_ and orphaned_
 * keep a popped screen alive until its replies are handled.
 */
#include "application/UploadPhotoTableViewController.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <array>
#include <iterator>
#include <memory>
#include <optional>

#include "application/ApplicationRecords.h"
#include "application/ApplicationViews.h"
#include "application/UploadButtonCell.h"
#include "application/UploadPhotoCell.h"
#include "core/ChangeReadBack.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/ShiYan.h"
#include "core/records/returnPostman.h"
#include "platform/log/Log.h"
#include "platform/store/PhotoFiles.h"
#include "platform/ui/PhotoChoice.h"
#include "platform/net/Mapper.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGesture.h"

using namespace platform::ui;
using application::PhotoSlotView;

// Static, so one successful return on any instance stops later ones from navigating until
// viewWillAppear clears it.
bool UploadPhotoTableViewController::returnFlag = false;

namespace {
// A picked photo that could not be stored (the task screen says the same).
const char* kNotSaved = "照片保存失败，请重试";
// Shown when the application's outcome cannot be confirmed; it is the unknownText used in sss.
const char* kUnknown = "未能确认资料是否已提交，请稍后查看审核状态，不要重复提交。";
// A photo upload that failed, or whose answer never came: nothing names its files yet.
const char* kUploadFailed = "照片上传失败，请重试";
// The watchdogs: the photos' uploads, then the application.
constexpr int kUploadWatchdog = 60;
// In seconds; kUploadWatchdog covers all four uploads as one change, while this one covers the
// single application request.
constexpr int kApplicationWatchdog = 30;
// Each entry equals its own Slot value, so parts, written_ and photos_ can be indexed by slot
// directly. Its length also sets the countdown in Uploads.
constexpr UploadPhotoTableViewController::Slot kUploadOrder[] = {
    UploadPhotoTableViewController::ZM, UploadPhotoTableViewController::FM,
    UploadPhotoTableViewController::SC, UploadPhotoTableViewController::TX};
}  // namespace

// The guard is named with the screen's title and is shared by the upload change and the
// application change.
UploadPhotoTableViewController::UploadPhotoTableViewController(QObject* parent)
    : RequestScreen(parent), changes_(QStringLiteral("身份验证")) {}

void UploadPhotoTableViewController::viewDidLoad() {
    setTitle(QStringLiteral("身份验证"));
    auto* back = BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"),
                                          [this] { backBarButtonClick(); });
    // Falls back to a text title when the back image cannot be loaded.
    if (back->image().isNull()) back->setTitle(QStringLiteral("返回"));
    navigationItem()->setLeftBarButtonItem(back);

    table_ = new application::TableView(view());
    // Placed below a 64-point bar and filling the rest of a 667-high screen, which leaves 603.
    table_->setGeometry(0, 64, 375, 667 - 64);
    // Section 0: the photo cell; section 1: the button cell.
    cell = new UploadPhotoCell;
    table_->addRow(cell, UploadPhotoCell::kHeight);
    buttonCell = new UploadButtonCell;
    table_->addRow(buttonCell, UploadButtonCell::kHeight);

    cell->caremaTXImageView->setPlaceholder(QStringLiteral("wode_touxiang_btn.png"));
    for (PhotoSlotView* slot :
         {cell->caremaZMImageView, cell->caremaFMImageView, cell->caremaSCImageView})
        slot->setPlaceholder(QStringLiteral("xiangji_icon@2x"));
    cell->formworkZMImageView->setImageNamed(QStringLiteral("zhengmian_pic@3x"));
    cell->formworkFMImageView->setImageNamed(QStringLiteral("beimian_pic@3x"));
    cell->formworkSCImageView->setImageNamed(QStringLiteral("shouchi_pic@3x"));
    addGesture();
    connect(buttonCell->affirmSubmitButton, &QAbstractButton::pressed, this,
            &UploadPhotoTableViewController::affirmSubmitClick);

    setWarningView(-50, true);
    // Paths must be set before any photo is picked, since imagePickerDidFinishPickingImage writes
    // to slotPath.
    setTheImagePath();
}

// Clearing the static flag here lets applied() navigate again each time this screen is shown.
void UploadPhotoTableViewController::viewWillAppear(bool) { returnFlag = false; }

// Acts only when the screen has left its navigation stack with requests still out: it then
// detaches and marks itself orphaned. With nothing in flight, it is left to its parent as usual.
void UploadPhotoTableViewController::viewDidDisappear(bool) {
    auto* nav = qobject_cast<NavigationController*>(parent());
    if (!nav || nav->viewControllers().contains(this) || inFlight_ == 0) return;
    setParent(nullptr);  // the stack no longer owns it; it goes once the replies are in
    orphaned_ = true;
}

// Called once per finished request. An orphaned screen deletes itself after its last request; any
// other screen only counts down.
void UploadPhotoTableViewController::requestEnded() {
    if (--inFlight_ > 0 || !orphaned_) return;
    deleteLater();
}

// Each slot has a fixed file in the photo folder, so a new pick overwrites the previous one. The
// head photo's file is imageXT.png.
void UploadPhotoTableViewController::setTheImagePath() {
    const QString folder = platform::PhotoFiles::folder();
    imagePathZM = folder + QStringLiteral("/imageZM.png");
    imagePathFM = folder + QStringLiteral("/imageFM.png");
    imagePathSC = folder + QStringLiteral("/imageSC.png");
    imagePathXT = folder + QStringLiteral("/imageXT.png");
}

void UploadPhotoTableViewController::addGesture() {
    TapGesture::attach(cell->caremaZMImageView, [this] { tapGestureClick1(); });
    TapGesture::attach(cell->caremaFMImageView, [this] { tapGestureClick2(); });
    TapGesture::attach(cell->caremaSCImageView, [this] { tapGestureClick3(); });
    TapGesture::attach(cell->caremaTXImageView, [this] { tapGestureClick4(); });
}

// Returns null before viewDidLoad has created the cell.
PhotoSlotView* UploadPhotoTableViewController::slotView(Slot slot) const {
    if (!cell) return nullptr;
    switch (slot) {
        case ZM:
            return cell->caremaZMImageView;
        case FM:
            return cell->caremaFMImageView;
        case SC:
            return cell->caremaSCImageView;
        case TX:
            return cell->caremaTXImageView;
    }
    return nullptr;
}

// Returns an empty path until setTheImagePath has run.
QString UploadPhotoTableViewController::slotPath(Slot slot) const {
    switch (slot) {
        case ZM:
            return imagePathZM;
        case FM:
            return imagePathFM;
        case SC:
            return imagePathSC;
        case TX:
            return imagePathXT;
    }
    return QString();
}

// Returns a reference into the singleton so an upload reply can store its address in place. TX,
// and any value outside the enum, gets urlsTX.
QString& UploadPhotoTableViewController::sessionUrl(Slot slot) {
    Singletonbrko& s = Singletonbrko::shareSingletonbrko();
    switch (slot) {
        case ZM:
            return s.urlsZM;
        case FM:
            return s.urlsFM;
        case SC:
            return s.urlsSC;
        case TX:
            break;
    }
    return s.urlsTX;
}

// Returns a reference to the member pointer, so whatever the caller assigns through it stays in
// that member for the slot's next upload.
platform::RequestManager*& UploadPhotoTableViewController::managerSlot(Slot slot) {
    switch (slot) {
        case ZM:
            return netZMmanager;
        case FM:
            return netFMmanager;
        case SC:
            return netSCmanager;
        case TX:
            break;
    }
    return netTXmanager;
}

void UploadPhotoTableViewController::tapGestureClick1() { choose(ZM); }
void UploadPhotoTableViewController::tapGestureClick2() { choose(FM); }
void UploadPhotoTableViewController::tapGestureClick3() { choose(SC); }
void UploadPhotoTableViewController::tapGestureClick4() { choose(TX); }

// The chosen view is kept in the singleton rather than captured, and the picker's answer is
// matched against it later. The QPointer drops an answer that arrives after this screen is
// destroyed.
void UploadPhotoTableViewController::choose(Slot slot) {
    Singletonbrko::shareSingletonbrko().currentImageView = slotView(slot);
    QPointer<UploadPhotoTableViewController> self(this);
    platform::ui::choosePhoto(view(), [self](const QImage& image) {
        if (self) self->imagePickerDidFinishPickingImage(image);
    });
}

void UploadPhotoTableViewController::imagePickerDidFinishPickingImage(const QImage& image) {
    // A cancelled or empty pick changes nothing.
    if (image.isNull()) return;
    QWidget* current = Singletonbrko::shareSingletonbrko().currentImageView;
    // When currentImageView matches none of this screen's slots, for example because another
    // screen set it since, the image is ignored.
    for (Slot slot : kUploadOrder) {
        if (slotView(slot) != current) continue;
        const QByteArray bytes = platform::PhotoFiles::encode(image);
        if (bytes.isEmpty() || !platform::DataDirectory::writeFile(slotPath(slot), bytes)) {
            // Not stored: the slot keeps what it had (its file is whole: writes replace a
            // file only once complete), and the file of another application is never sent.
            platform::Log::line(QStringLiteral("photo not written: %1").arg(slotPath(slot)));
            toast(QString::fromUtf8(kNotSaved));
            return;
        }
        // The slot shows the photo only after its file is written, so the shown photo and written_
        // agree.
        slotView(slot)->setPhoto(image);
        written_[slot] = true;
        return;
    }
}

void UploadPhotoTableViewController::affirmSubmitClick() {
    // Does nothing before the cell exists, or while the guard reports a submission or its
    // read-back still under way.
    if (!cell || changes_.blocks()) return;
    // In the order the courier is asked for them: head photo, front, back, hand-held.
    const struct {
        Slot slot;
        const char* missing;
    } asked[] = {{TX, "请上传头像"},
                 {ZM, "请上传身份证正面照片"},
                 {FM, "请上传身份证反面照片"},
                 {SC, "请上传手持身份证照片"}};
    for (const auto& a : asked) {
        // Both tests are needed, because a slot can show a photo whose file was not written on
        // this screen.
        if (!slotView(a.slot)->hasPhoto() || !written_[a.slot]) {
            toast(QString::fromUtf8(a.missing));
            return;
        }
    }
    // Only photos written on this screen go out, read now: a slot whose file has gone is
    // asked for again, and nothing is sent until every slot can be.
    const struct {
        Slot slot;
        const char* again;
    } again[] = {{TX, "请重新上传头像"},
                 {ZM, "请重新上传身份证正面照片"},
                 {FM, "请重新上传身份证反面照片"},
                 {SC, "请重新上传手持身份证照片"}};
    // Example: if imageFM.png has gone, the TX and ZM bytes are already read. FM then clears its
    // written_ flag and shows its message, and nothing is sent until FM is picked again.
    for (const auto& a : again) {
        QFile file(slotPath(a.slot));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (bytes.isEmpty()) {
            written_[a.slot] = false;
            toast(QString::fromUtf8(a.again));
            return;
        }
        photos_[a.slot] = bytes;
    }
    // Reached only with all four photos_ entries filled and every written_ flag set.
    setupNetWork();
}

namespace {

// The four uploads of a submission, answered one by one: they end together, as one change.
struct Uploads {
    // Counts the four reply handlers down; the handler that takes it to zero settles the change.
    int left = int(std::size(kUploadOrder));
    std::optional<QJsonValue> refused;  // the first refusal, when one came
    std::optional<platform::NetError> error;
};

}  // namespace

// Clears the last submission's addresses first, so the completeness check after the uploads sees
// only this round's.
void UploadPhotoTableViewController::setupNetWork() {
    Singletonbrko& session = Singletonbrko::shareSingletonbrko();
    session.urlsZM.clear();
    session.urlsFM.clear();
    session.urlsSC.clear();
    session.urlsTX.clear();

    const auto& postman = session.postman;
    // A missing zone or ID becomes the literal text "(null)" in the folder and file names.
    const QString zone =
        postman && !postman->zone.isNull() ? postman->zone : QStringLiteral("(null)");
    const QString courierId =
        postman && !postman->ID.isNull() ? postman->ID : QStringLiteral("(null)");
    const QByteArray folder = (zone + QStringLiteral("/identityPic/postman")).toUtf8();
    // Each upload gets two parts: a "path" field holding "<zone>/identityPic/postman", then the
    // file part. Example: courier ID 42 and slot SC (2) give the field file2 and the file name
    // 42_2.png.
    std::array<QList<platform::FormPart>, std::size(kUploadOrder)> parts;
    for (Slot slot : kUploadOrder) {
        // Read by the submission (affirmSubmitClick); nothing when it was not written here.
        const QByteArray bytes = written_[slot] ? photos_[slot] : QByteArray();
        // The bytes are cleared once copied into the parts, so a later submission must read the
        // files again.
        photos_[slot].clear();
        parts[slot] = {
            {QStringLiteral("path"), folder, QString(), QString()},
            {QStringLiteral("file%1").arg(int(slot)), bytes,
             QStringLiteral("%1_%2.png").arg(courierId, QString::number(int(slot))),
             QStringLiteral("image/png")},
        };
    }

    changes::Send change;
    change.logName = QStringLiteral("photo upload");
    change.request = [this, parts](auto success, auto failure) {
        // Shared by the four reply handlers, and it outlives this call.
        auto uploads = std::make_shared<Uploads>();
        QPointer<UploadPhotoTableViewController> self(this);
        // The last of the four to end ends the change: a refusal shows its words, a failure
        // is the change's failure, else every photo is stored.
        auto ended = [uploads, success, failure] {
            if (--uploads->left > 0) return;
            // A refusal takes precedence over a network error and goes to success with the reply
            // itself. Only when no reply refused does a network error end the change as a failure.
            if (uploads->refused)
                success(*uploads->refused);
            else if (uploads->error)
                failure(*uploads->error);
            else
                success(QJsonObject{{QStringLiteral("state"), 0}});
        };
        for (Slot slot : kUploadOrder) {
            // Adds one count per upload, balanced by requestEnded in whichever handler runs while
            // the screen exists.
            requestStarted();
            lazyManager(managerSlot(slot))
                ->POSTMultipart(
                    api::upload(), parts[slot],
                    [self, slot, uploads, ended](const QJsonValue& reply) {
                        SessionCookie::copyToDefaults();
                        // Once the screen is gone, the reply is not recorded and neither the
                        // countdown nor the request count moves.
                        if (!self) return;
                        if (isSuccess(reply)) {
                            const ShiYan envelope = platform::Mapper::toRecord<ShiYan>(reply);
                            // Takes the reply's first URL, or an empty one, which later fails the
                            // completeness check.
                            self->sessionUrl(slot) =
                                envelope.urls.isEmpty() ? QString() : envelope.urls.first();
                        } else if (!uploads->refused) {
                            uploads->refused = reply;
                        }
                        ended();
                        self->requestEnded();
                    },
                    [self, uploads, ended](const platform::NetError& error) {
                        SessionCookie::copyToDefaults();
                        if (!self) return;
                        // An answer that may still come tells more than one that failed.
                        if (!uploads->error || error.outcomeUnknown()) uploads->error = error;
                        ended();
                        self->requestEnded();
                    });
        }
    };
    change.watchdogSeconds = kUploadWatchdog;
    // A stored file changes nothing until the application names it: the courier may submit
    // again.
    change.failureText = QString::fromUtf8(kUploadFailed);
    change.endsAsFailure = true;
    // Only a Made outcome goes on, and it still needs all four addresses, since an accepted reply
    // can carry no URL.
    changes::send(this, changes_, lazyManager(netManager), change,
                  [this](const changes::Ended& ended) {
                      if (ended.outcome != changes::Outcome::Made) return;
                      const Singletonbrko& s = Singletonbrko::shareSingletonbrko();
                      if (s.urlsZM.isEmpty() || s.urlsFM.isEmpty() || s.urlsSC.isEmpty() ||
                          s.urlsTX.isEmpty()) {
                          // Stored, yet not every photo has its address: nothing to name.
                          showWarning(QString::fromUtf8(kUploadFailed));
                          return;
                      }
                      sss();
                  });
}

// Builds the application from the postman fields, which this file never assigns, and the four
// uploaded addresses.
void UploadPhotoTableViewController::sss() {
    const Singletonbrko& s = Singletonbrko::shareSingletonbrko();
    AuthenticationModel model;  // setAllModel
    model.name = postmanName;
    model.identity = postmanIdCard;
    model.city = postmanCity;
    model.icon = s.urlsTX;
    model.identityPic1 = s.urlsZM;
    model.identityPic2 = s.urlsFM;
    model.identityPic3 = s.urlsSC;
    model.password = postmanPassword;

    changes::Send change;
    change.logName = QStringLiteral("application");
    // Unlike the upload handlers, these call success and failure even after the screen is
    // destroyed; only requestEnded needs the screen alive.
    change.request = [this, model](auto success, auto failure) {
        requestStarted();
        QPointer<UploadPhotoTableViewController> self(this);
        lazyManager(netManager)
            ->POST(
                api::modify(), platform::Mapper::toJson(model),
                [self, success](const QJsonValue& reply) {
                    success(reply);
                    if (self) self->requestEnded();
                },
                [self, failure](const platform::NetError& error) {
                    failure(error);
                    if (self) self->requestEnded();
                });
    };
    // An application the service holds (the courier under review) went through.
    change.check = changes::profile([](const returnPostman& p) { return p.state >= 1; });
    change.unknownText = QString::fromUtf8(kUnknown);
    change.watchdogSeconds = kApplicationWatchdog;
    // applied() runs only on Made; every other outcome does nothing here.
    changes::send(this, changes_, lazyManager(netManager), change,
                  [this](const changes::Ended& ended) {
                      // Made, answered or read again: as on success, and no photo is uploaded
                      // again.
                      if (ended.outcome == changes::Outcome::Made) applied();
                  });
}

// Navigates at most once until viewWillAppear clears returnFlag. It pops to the entry three below
// this screen, clamped to the root: at index 3 that is index 0, and at index 1 it is still index
// 0. If the screen is not in the stack, nothing pops, but the flag is still set.
void UploadPhotoTableViewController::applied() {
    toast(QStringLiteral("上传成功"));
    if (returnFlag) return;
    if (auto* nav = navigationController()) {
        const QList<ViewController*> stack = nav->viewControllers();
        const qsizetype index = stack.indexOf(this);
        if (index >= 0) askPopTo(stack.at(std::max<qsizetype>(0, index - 3)));
    }
    returnFlag = true;
}

// Asks to be popped; requests still in flight keep the screen alive through viewDidDisappear.
void UploadPhotoTableViewController::backBarButtonClick() { askPop(); }
