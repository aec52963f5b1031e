// The goods photos of the at-pick-up card: the source sheet of a slot, which slot a picked
// photo fills and which it reveals, the list of stored files the take uploads, names of
// their own within one second, a photo that cannot be stored, the no-camera path, and a
// rebuilt card showing what the take will send.

#include "TaskScreenEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/OrderDetailHelper.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotificationScope.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/NowWorkBuyCell.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/TaskPictures.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::AlertController;
using platform::ui::alpha;
using platform::ui::PhotoSource;

namespace {

class GoodsPhotosTest : public TaskScreenEnv {
  protected:
    void SetUp() override {
        TaskScreenEnv::SetUp();
        PhotoSource::setTestSource([this](PhotoSource::SourceType) {
            QImage photo(40, 30, QImage::Format_RGB32);
            photo.fill(QColor::fromHsv((picks++ * 70) % 360, 200, 200));
            return photo;
        });
        PhotoSource::setCameraAvailable(false);
    }
    void TearDown() override {
        PhotoSource::setTestSource({});
        TaskScreenEnv::TearDown();
    }
    NowWorkTableViewController* page() { return frame->nowWorkVC(); }
    NowWorkBuyCell* card() { return page()->cell; }
    // A buy order at the pick-up point.
    void atPickUp() {
        grabOrder({{"type", 2}, {"arriveAt", "2026-06-14 11:00:00"}});
        openTask();
        ASSERT_TRUE(card());
    }
    QList<AlertController*> sheets() const {
        QList<AlertController*> out;
        for (auto* a : AlertController::presentedAlerts(window.get()))
            if (a->style() == AlertController::Style::ActionSheet) out << a;
        return out;
    }
    // Taps a slot and chooses `source` on its sheet.
    void pick(const QString& slot, const QString& source = "从相册选择") {
        ASSERT_TRUE(tap(slot));
        ASSERT_EQ(sheets().size(), 1);
        ASSERT_TRUE(platform::ui::WidgetTree::tap(sheets().front()->button(source)));
        processEvents();
        advance(300);
    }
    bool showsPhoto(QWidget* slot) const {
        return tasks::pictureOf(slot).isEmpty() &&
               !static_cast<platform::ui::ImageView*>(slot)->image().isNull();
    }
    static bool logged(const QString& part) {
        for (const QString& line : platform::Log::captured())
            if (line.contains(part)) return true;
        return false;
    }
    int picks = 0;
};

TEST_F(GoodsPhotosTest, APickFillsTheTappedSlotRevealsTheNextAndKeepsOneEntryPerSlot) {
    atPickUp();
    EXPECT_FALSE(platform::ui::isShown(card()->secondImageView));
    EXPECT_FALSE(platform::ui::isShown(card()->thirdImageView));

    ASSERT_TRUE(tap("firstImageView"));
    ASSERT_EQ(sheets().size(), 1);
    EXPECT_EQ(sheets().front()->title(), "");
    EXPECT_EQ(sheets().front()->actionTitles(), (QStringList{"从相册选择", "拍照", "取消"}));
    platform::ui::WidgetTree::tap(sheets().front()->button("从相册选择"));
    processEvents();
    advance(300);
    EXPECT_EQ(page()->photoMark, "photo1");
    ASSERT_EQ(page()->photoArray.size(), 1);
    const QString first = page()->photoArray[0];
    EXPECT_EQ(QFileInfo(first).dir().dirName(), "ImageFile");
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(page()->imagePath1, first);
    EXPECT_EQ(page()->photoImage1, QFileInfo(first).fileName());
    EXPECT_TRUE(showsPhoto(card()->firstImageView));
    EXPECT_TRUE(page()->image.isNull()) << "shown, so no longer waiting";
    EXPECT_EQ(alpha(card()->secondImageView), 1.0);
    EXPECT_EQ(alpha(card()->thirdImageView), 0.0);
    EXPECT_EQ(title(), "已采购") << "a pick sets the buy order's title";

    // Slot 2, then slot 1 again within the same second: two entries, slot 1's new file in
    // its own place, three files of their own.
    pick("secondImageView");
    pick("firstImageView");
    ASSERT_EQ(page()->photoArray.size(), 2);
    EXPECT_EQ(page()->photoArray[0], page()->imagePath1);
    EXPECT_EQ(page()->photoArray[1], page()->imagePath2);
    EXPECT_NE(page()->imagePath1, first);
    EXPECT_TRUE(QFile::exists(first)) << "files are never deleted";
    EXPECT_EQ(QDir(QFileInfo(first).dir()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(alpha(card()->thirdImageView), 1.0);
    EXPECT_EQ(page()->photoIndexNumber1, 1);
    EXPECT_EQ(page()->photoIndexNumber2, 2);
    EXPECT_EQ(page()->photoIndexNumber3, 0);

    // Built again (twice): the listed photos show, the empty slot shows the camera, and a
    // tap still opens one sheet; cancelling it stores nothing.
    page()->tableView()->reloadData();
    page()->tableView()->reloadData();
    EXPECT_TRUE(showsPhoto(card()->firstImageView));
    EXPECT_TRUE(showsPhoto(card()->secondImageView));
    EXPECT_EQ(tasks::pictureOf(card()->thirdImageView), tasks::kCameraPlaceholder);
    ASSERT_TRUE(tap("thirdImageView"));
    ASSERT_EQ(sheets().size(), 1);
    platform::ui::WidgetTree::tap(sheets().front()->button("取消"));
    processEvents();
    EXPECT_EQ(page()->photoMark, "photo3");
    EXPECT_EQ(page()->photoArray.size(), 2);

    // "imageClear": slot 1 empty, the list empty; the take is refused until a new photo.
    platform::NotificationCenter::defaultCenter().post("imageClear");
    EXPECT_TRUE(page()->photoArray.isEmpty());
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    EXPECT_TRUE(alertTitles().contains("请至少上传一张照片"));
    advance(1000);
    pick("firstImageView");
    EXPECT_EQ(page()->photoArray, QStringList{page()->imagePath1});
    EXPECT_TRUE(service->requestsTo("/img/upload").empty());
}

TEST_F(GoodsPhotosTest, APhotoThatCannotBeStoredIsNotListedAndTheCourierIsTold) {
    atPickUp();
    pick("firstImageView");
    const QString stored = page()->imagePath1;
    const QStringList listed = page()->photoArray;
    ASSERT_EQ(listed.size(), 1);

    // The photo folder turns into a file: no write can succeed.
    const QString folder = QFileInfo(stored).absolutePath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const int titleChanges = [&] {
        int n = 0;
        QObject probe;
        frame->scope()->observe(&probe, "stateChange2",
                                [&](const platform::Notification&) { ++n; });
        pick("firstImageView");
        return n;
    }();
    EXPECT_TRUE(alertTitles().contains("照片保存失败，请重试"));
    EXPECT_EQ(page()->photoArray, listed);
    EXPECT_EQ(page()->imagePath1, stored);
    EXPECT_TRUE(page()->image.isNull());
    EXPECT_EQ(titleChanges, 1) << "the pick still returns to the map and sets the title";
    EXPECT_EQ(alpha(card()->thirdImageView), 1.0) << "and still reveals a slot";
}

TEST_F(GoodsPhotosTest, WithoutACameraTheCameraChoiceOnlyLogs) {
    atPickUp();
    const int before = PhotoSource::presentedCount();
    pick("firstImageView", "拍照");
    EXPECT_TRUE(logged("该设备无摄像头"));
    EXPECT_EQ(PhotoSource::presentedCount(), before);
    EXPECT_EQ(page()->photoMark, "photo1");
    EXPECT_TRUE(page()->photoArray.isEmpty());
    EXPECT_EQ(alpha(card()->secondImageView), 0.0);

    PhotoSource::setCameraAvailable(true);
    pick("firstImageView", "拍照");
    EXPECT_EQ(PhotoSource::presentedCount(), before + 1);
    EXPECT_EQ(page()->photoArray.size(), 1);
}

}  // namespace
