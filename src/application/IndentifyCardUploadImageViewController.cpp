/*
 * Collects up to five identity photos for a courier application, stores each on disk, uploads them
 * in one multipart request and then posts the application carrying the returned URLs. A slot tap
 * sets photoMark to "photoN" and opens the photo chooser; the picked image is written into
 * imageDocPath, its path is kept in imagePath_[N], and showPickedPhoto, run then and on
 * viewWillAppear, puts the stored file into the slot view. uploadButtonAction checks the needed
 * slots, reads each file back and sends them through changes::send under changes_; the reply feeds
 * uploadImagePathForNetWork, whose success calls applied. The per-slot arrays hold kSlots + 1
 * entries so slot numbers index them directly.
 */
#include "application/IndentifyCardUploadImageViewController.h"

#include <QFile>

#include "application/ApplicationRecords.h"
#include "application/ApplicationViews.h"
#include "application/UploadImageViewCell.h"
#include "core/ChangeReadBack.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/ShiYan.h"
#include "core/records/returnPostman.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/store/PhotoFiles.h"
#include "platform/ui/PhotoChoice.h"
#include "platform/net/Mapper.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/TapGesture.h"

using namespace platform::ui;
using application::PhotoSlotView;

namespace {
// Height of the upload button at the bottom; the table stops that much short of the 667-point
// screen.
constexpr int kButtonHeight = 50;
// What the courier is asked for when a needed slot is empty, slot 1 to 5.
const char* const kMissing[] = {"",
                                "请上传头像",
                                "请上传身份证正面照片",
                                "请上传身份证反面照片",
                                "请上传手持身份证照片",
                                "请上传资质证书照片"};
// ... and when its photo has gone since it was taken.
const char* const kAgain[] = {"",
                              "请重新上传头像",
                              "请重新上传身份证正面照片",
                              "请重新上传身份证反面照片",
                              "请重新上传手持身份证照片",
                              "请重新上传资质证书照片"};
// A picked photo that could not be stored (the task screen says the same).
const char* kNotSaved = "照片保存失败，请重试";
// Shown when the application's outcome cannot be confirmed; set as the unknownText of the
// application request.
const char* kUnknown = "未能确认资料是否已提交，请稍后查看审核状态，不要重复提交。";
// A photo upload that failed, or whose answer never came: nothing names its files yet.
const char* kUploadFailed = "照片上传失败，请重试";
// Seconds the multipart upload may take, assigned to its watchdogSeconds.
constexpr int kUploadWatchdog = 60;
}  // namespace

// changes_ is shared by both requests, so uploadButtonAction is ignored while either one is still
// unanswered.
IndentifyCardUploadImageViewController::IndentifyCardUploadImageViewController(QObject* parent)
    : RequestScreen(parent), changes_(QStringLiteral("服务者认证")) {}

// Read from the shared singleton on every call; an aptitudeState of 1 adds the fifth, certificate
// slot to the needed ones.
bool IndentifyCardUploadImageViewController::needsAptitude() const {
    return Singletonbrko::shareSingletonbrko().aptitudeState == 1;
}

int IndentifyCardUploadImageViewController::rowHeight() const {
    return needsAptitude() ? UploadImageViewCell::kHeightWithAptitude
                           : UploadImageViewCell::kHeight;
}

void IndentifyCardUploadImageViewController::viewDidLoad() {
    setTitle(QStringLiteral("身份验证"));
    tableView_ = new application::TableView(view());
    // Fixed 375x667 layout: the table runs from y 64 and is 553 high, leaving room for the button.
    tableView_->setGeometry(0, 64, 375, 667 - 64 - kButtonHeight);
    cell = new UploadImageViewCell;
    cell->setShowsAptitude(needsAptitude());
    tableView_->addRow(cell, rowHeight());
    cell->caremaTXImageView->setPlaceholder(QStringLiteral("wode_touxiang_btn.png"));
    for (PhotoSlotView* slot : {cell->caremaZMImageView, cell->caremaFMImageView,
                                cell->caremaSCImageView, cell->caremaZZImageView})
        slot->setPlaceholder(QStringLiteral("xiangji_icon@2x"));
    cell->formworkZMImageView->setImageNamed(QStringLiteral("zhengmian_pic@3x"));
    cell->formworkFMImageView->setImageNamed(QStringLiteral("beimian_pic@3x"));
    cell->formworkSCImageView->setImageNamed(QStringLiteral("shouchi_pic@3x"));
    cell->formworkZZImageView->setImageNamed(QStringLiteral("zizhizheng_pic@3x"));
    // n is captured by value so each gesture reports its own slot from 1 to 5.
    for (int n = 1; n <= kSlots; ++n)
        TapGesture::attach(slotView(n), [this, n] { tapGestureClick(n); });

    uplaodButton_ = new Button(QStringLiteral("上传"), view());
    uplaodButton_->setObjectName(QStringLiteral("uplaodButton"));
    uplaodButton_->setFontSize(18, true);
    uplaodButton_->setTitleColor(Qt::white);
    uplaodButton_->setBackgroundColor(application::yellow());
    uplaodButton_->setGeometry(0, 667 - kButtonHeight, 375, kButtonHeight);
    connect(uplaodButton_, &QAbstractButton::clicked, this,
            &IndentifyCardUploadImageViewController::uploadButtonAction);

    // Picked photos are written into this folder, and their paths are built from it.
    imageDocPath = platform::PhotoFiles::folder();
    setWarningView();
}

// Returns null before viewDidLoad has built the cell, or for a slot outside 1 to 5.
PhotoSlotView* IndentifyCardUploadImageViewController::slotView(int slot) const {
    if (!cell) return nullptr;
    switch (slot) {
        case 1:
            return cell->caremaTXImageView;
        case 2:
            return cell->caremaZMImageView;
        case 3:
            return cell->caremaFMImageView;
        case 4:
            return cell->caremaSCImageView;
        case 5:
            return cell->caremaZZImageView;
        default:
            return nullptr;
    }
}

void IndentifyCardUploadImageViewController::viewWillAppear(bool) { showPickedPhoto(); }

// The slot comes from photoMark, e.g. "photo3" gives 3 and anything else gives 0. A pending pick
// is cleared and the slot shows the file read back from imagePath_, not the picked image; an
// unreadable file leaves the slot as it was.
void IndentifyCardUploadImageViewController::showPickedPhoto() {
    const int slot = photoMark.startsWith(QLatin1String("photo")) ? photoMark.mid(5).toInt() : 0;
    if (slot >= 1 && slot <= kSlots && !image.isNull()) {
        image = QImage();
        const QImage stored(imagePath_[slot]);
        if (!stored.isNull()) slotView(slot)->setPhoto(stored);
    }
    // photoMark is cleared once no pick is pending, so a later viewWillAppear does nothing.
    if (image.isNull()) photoMark.clear();
}

// The QPointer lets the chooser's callback be dropped if the screen has gone by the time a photo
// comes back.
void IndentifyCardUploadImageViewController::tapGestureClick(int slot) {
    if (slot < 1 || slot > kSlots) return;
    photoMark = QStringLiteral("photo%1").arg(slot);
    QPointer<IndentifyCardUploadImageViewController> self(this);
    platform::ui::choosePhoto(view(), [self](const QImage& picked) {
        if (self) self->imagePickerDidFinishPickingImage(picked);
    });
}

void IndentifyCardUploadImageViewController::imagePickerDidFinishPickingImage(
    const QImage& picked) {
    // The photo is listed only after it has been written, so a failed write leaves photoArray and
    // the slot's path unchanged.
    const int slot = photoMark.startsWith(QLatin1String("photo")) ? photoMark.mid(5).toInt() : 0;
    if (slot >= 1 && slot <= kSlots && !picked.isNull()) {
        const QByteArray data = platform::PhotoFiles::encode(picked);
        const QString name = platform::PhotoFiles::newFileName(imageDocPath);
        const QString path = imageDocPath + QLatin1Char('/') + name;
        // An empty encoding counts as a failed write.
        if (data.isEmpty() || !platform::DataDirectory::writeFile(path, data)) {
            // Not stored: not listed, and the slot keeps what it had.
            platform::Log::line(QStringLiteral("photo not written: %1").arg(path));
            toast(QString::fromUtf8(kNotSaved));
            image = QImage();
            showPickedPhoto();
            return;
        }
        // Each pick gets a new file name, so a replaced photo does not overwrite the file of an
        // earlier pick.
        image = picked;
        photoImage_[slot] = name;
        imagePath_[slot] = imageDocPath + QLatin1Char('/') + name;
        // A slot's first photo is inserted after the filled slots below it, keeping photoArray in
        // slot order: with slots 1 and 4 filled, slot 3 goes to place 1, giving slot 1, 3, 4. A
        // later photo for the slot replaces the entry at that same place.
        if (photoIndexNumber_[slot] == 0) {
            int place = 0;
            for (int k = 1; k < slot; ++k)
                if (photoIndexNumber_[k] != 0) ++place;
            photoArray.insert(place, imagePath_[slot]);
            photoIndexNumber_[slot] = slot;
        } else {
            int place = 0;
            for (int k = 1; k < slot; ++k)
                if (photoIndexNumber_[k] != 0) ++place;
            photoArray[place] = imagePath_[slot];
        }
    }
    // The picker closes and the screen comes back into view.
    showPickedPhoto();
}

void IndentifyCardUploadImageViewController::uploadButtonAction() {
    // Returns silently while a submission or its read-back is still unanswered.
    if (changes_.blocks()) return;
    // Every needed slot must hold a photo, so that each URL of the reply lands in its field.
    const int needed = needsAptitude() ? 5 : 4;
    for (int slot = 1; slot <= needed; ++slot) {
        // The first empty slot is named, e.g. an empty slot 2 shows kMissing[2], and nothing is
        // sent.
        if (photoIndexNumber_[slot] == 0) {
            toast(QString::fromUtf8(kMissing[slot]));
            return;
        }
    }
    // The first part carries the upload folder; the photos follow it in slot order.
    QList<platform::FormPart> parts{
        {QStringLiteral("path"), kUploadFolder.toUtf8(), QString(), QString()}};
    const QString stamp =
        platform::Clock::shared().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    int i = 0;
    // i counts from 0 beside the slot, so file0 is the head photo and each file is named from the
    // shared timestamp and its index.
    for (int slot = 1; slot <= needed; ++slot, ++i) {
        // Only the photo written on this screen goes out: a slot whose file has gone since is
        // asked for again, and nothing is sent.
        QFile file(imagePath_[slot]);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
        // A file that cannot be read or is empty stops the whole upload and asks for that slot's
        // photo again.
        if (bytes.isEmpty()) {
            toast(QString::fromUtf8(kAgain[slot]));
            return;
        }
        parts << platform::FormPart{QStringLiteral("file%1").arg(i), bytes,
                                    QStringLiteral("%1_%2.png").arg(stamp).arg(i),
                                    QStringLiteral("image/png")};
        platform::Log::line(QStringLiteral("imagei === %1").arg(i));
    }

    changes::Send change;
    change.logName = QStringLiteral("照片上传");
    // parts is captured by value so the request can run after this method returns; manager is
    // created on first use through lazyManager.
    change.request = [this, parts](auto success, auto failure) {
        lazyManager(manager)->POSTMultipart(api::upload(), parts, std::move(success),
                                            std::move(failure));
    };
    change.watchdogSeconds = kUploadWatchdog;
    // A stored file changes nothing until the application names it: the form may be sent
    // again.
    change.failureText = QString::fromUtf8(kUploadFailed);
    change.endsAsFailure = true;
    changes::send(
        this, changes_, lazyManager(manager), change, [this, needed](const changes::Ended& ended) {
            // Cookies are copied whatever the outcome, before the outcome is checked.
            SessionCookie::copyToDefaults();
            if (ended.outcome != changes::Outcome::Made) return;
            const auto response = platform::Mapper::toRecord<UploadImageResponseModel>(ended.reply);
            // URLs are matched to fields by index, 0 to needed - 1, so too few of them stops here
            // with a warning; extra URLs are ignored.
            if (response.urls.size() < needed) {
                // Fewer stored files than photos sent: no URL may land in another
                // photo's field.
                platform::Log::line(
                    QStringLiteral("upload reply holds %1 urls for %2 photos")
                        .arg(QString::number(response.urls.size()), QString::number(needed)));
                showWarning(QString::fromUtf8(kUploadFailed));
                return;
            }
            uploadImagePathForNetWork(response.urls);
        });
}

// The URLs go to the head photo, the three ID photos and, when needed, the certificate, in upload
// order; a missing index gives an empty string. The model's password comes from
// postmanOncePassword.
void IndentifyCardUploadImageViewController::uploadImagePathForNetWork(const QStringList& urls) {
    UploadViewUrlModel model;
    model.name = postmanName;
    model.identity = postmanIdCard;
    model.zone = postmanCity;
    model.password = postmanOncePassword;
    model.workLife = postmanYears;
    model.icon = urls.value(0);
    model.identityPic1 = urls.value(1);
    model.identityPic2 = urls.value(2);
    model.identityPic3 = urls.value(3);
    if (needsAptitude()) model.aptitude = urls.value(4);

    changes::Send change;
    change.logName = QStringLiteral("application");
    change.request = [this, model](auto success, auto failure) {
        lazyManager(manager)->POST(api::modify(), platform::Mapper::toJson(model),
                                   std::move(success), std::move(failure));
    };
    // An application the service holds (the courier under review) went through.
    change.check = changes::profile([](const returnPostman& p) { return p.state >= 1; });
    // Shown when the application's outcome cannot be confirmed.
    change.unknownText = QString::fromUtf8(kUnknown);
    changes::send(this, changes_, lazyManager(manager), change,
                  [this](const changes::Ended& ended) {
                      SessionCookie::copyToDefaults();
                      // Made, answered or read again: as on success, and no photo is uploaded
                      // again.
                      if (ended.outcome == changes::Outcome::Made) applied();
                  });
}

// Pops to the controller five places below this one, clamped to the root: at index 6 it goes to
// index 1, at index 3 to index 0. Without a navigation controller, or if this screen is not on its
// stack, only the toast is shown.
void IndentifyCardUploadImageViewController::applied() {
    toast(QStringLiteral("上传成功"));
    if (auto* nav = navigationController()) {
        const QList<ViewController*> stack = nav->viewControllers();
        const qsizetype index = stack.indexOf(this);
        if (index >= 0) askPopTo(stack.at(std::max<qsizetype>(0, index - 5)));
    }
}
