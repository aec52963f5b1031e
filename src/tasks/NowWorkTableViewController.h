#pragma once
// The current-task page: the upper part of the task screen (WorkDetailsViewController),
// which creates it as its child. A table of one row showing the card of the task's state
// (NowWorkCardCell) under the route map. It works on the task in OrderDetailHelper:
//   - loads the order detail (offline copy "DataOrderDetail" when the request fails, used
//     only when it is the copy of the current order; a reply whose "state" is not 0
//     replaces nothing);
//   - "FinishArrive": the arrival check, within 300.0 m of the pick-up point POST
//     "/postman/order/arrive", then the detail again to record the arrival time;
//   - "HasBeenPurchasing": the take: one upload per goods photo in `photoArray`, and only
//     when every upload has been stored, POST "/postman/order/take" with the stored photos;
//     only a take the service accepts moves the task to state 4 (a failure keeps state 3,
//     tells the courier and lets the courier try again; taps while it runs send nothing);
//   - "VerificationCode": the final detail, state 5, the finished card;
//   - every step is sent through changes::send under the steps() guard (the arrival, the
//     take with its uploads, the frame's delivery and cancel); one whose outcome is unknown
//     reads the detail again and the task is shown as the service has it (a take read as
//     done is told as an accepted one);
//   - "imageClear": empties the first photo slot and the photo list;
//   - "GoHomepage": pushes a fresh home screen;
//   - the finished card's share button opens the share sheet.
// The notifications above are handled through the frame's notification scope: only the
// page of the frame on top of its navigation stack (or the page's own frame posting) acts.
// The page works on its frame's record of the task (`task()`, the frame's copy of
// OrderDetailHelper taken when it opened; a page on its own takes one when it loads): every
// step, card and row height reads that copy, never the holder, which a task opened later
// refills. Its requests name that order (`orderId()`), and its replies write its record, and
// the holder only while the holder still names the same order (OrderDetailHelper::writeReply).
// The page posts "arriveSuceess", "stateChange", "stateChange2" and "buttonHide" to its frame
// through that scope (scope()->post): what else builds on the page posts the same way.
//
// Widget names: the cards' (NowWorkCardCell.h and the four cards), "routeMapHolder" (where
// the map goes), "imageUpAndDown" (the fold arrow). Both lie over the table's content and
// scroll with it.

#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"
#include "core/TaskReadBack.h"

class NowWorkBuyCell;
class OrderDetailHelper;
class NowWorkCardCell;
class NowWorkCardFolding;
class NowWorkRouteMap;
class RouteAnnotation;
class NowWorkDistributionCell;
class NowWorkFinishCell;
class NowWorkPickCell;
struct OrderDetailModel;

namespace platform {
class NotificationScope;
}
namespace platform::map {
class AnnotationView;
class MapView;
class Polyline;
class RouteSearch;
}  // namespace platform::map
namespace platform::ui {
class ImageView;
class TableView;
class TableViewCell;
}  // namespace platform::ui

class NowWorkTableViewController : public RequestScreen {
    Q_OBJECT
  public:
    static constexpr double kArrivalMetres = 300.0;

    enum class Card { None, Pick, Buy, Distribution, Finish };

    explicit NowWorkTableViewController(QObject* parent = nullptr);
    ~NowWorkTableViewController() override;

    // The card of a state: arrived when `arriveAt` is not null (an empty text counts).
    static Card cardFor(qint64 orderState, const QString& arriveAt);
    // The row height of a state on a screen `screenWidth` points wide.
    static int heightFor(qint64 orderState, int screenWidth);
    // "%.2fkm" of the metres between the courier and a point; empty while either position
    // is not known (0, 0).
    static QString distanceText(double latitude, double longitude);

    // Steps of the task.
    void setNetWork();              // the detail on load
    void FinishArrive();            // the arrival check
    void setNewNetWork();           // the detail after the arrival
    void nowWorkBuyClick();         // the take: uploads, then sss
    void sss();                     // POST "/postman/order/take"
    void finishVerificationCode();  // the detail at the end, state 5
    void imageClear();
    void notificationGoHomepage();
    void shareClick();
    // The goods photos. takingPhotos (at every build of the at-pick-up card) makes the photo
    // folder and gives the slots their taps; a tap on slot 1, 2 or 3 sets `photoMark` and
    // offers the library or the camera; the picked photo is stored, the next slot revealed,
    // the map open look brought back and "stateChange2" posted.
    void takingPhotos();
    void addGesture();
    void usingPhoto1() { usingPhoto(1); }
    void usingPhoto2() { usingPhoto(2); }
    void usingPhoto3() { usingPhoto(3); }
    void usingPhoto(int slot);
    void imagePickerDidFinishPickingImage(const QImage& picked);
    void registerNib();  // chooses the card of the current state and reloads the table

    // Folding: the arrow's tap and the table's drags.
    void imageUpAndDowntapClick();
    void scrollViewWillBeginDragging();
    void scrollViewDidEndDragging();
    NowWorkCardFolding* folding() const { return folding_; }
    // Builds the route map into `routeMapHolder` and starts the route searches; the map's
    // work is NowWorkRouteMap's (the operations below hand it on).
    void setRouteMap();
    void buttonClick();  // "刷新"
    void setLujingGuiHHua();
    void setLujingGuiHHua1();
    platform::map::AnnotationView* getRouteAnnotationView(platform::map::MapView* mapView,
                                                          RouteAnnotation* annotation);
    static QString getMyBundlePath1(const QString& fileName);
    void mapViewFitPolyLine(platform::map::Polyline* polyline);
    NowWorkRouteMap* routeMap() const { return routeMap_; }

    // The contact boxes.
    void tapSenderClick();
    void tapRevericeClick();
    void tapSenderFinishClick();
    void tapRevericeFinishClick();

    // The task this page works on (see above); the frame hands its record over before the
    // page loads, a page on its own takes its copy at the first use.
    const OrderDetailHelper& task() const;
    // The same record, to write: the page's replies (and its frame's, which shares it).
    OrderDetailHelper& record() {
        task();
        return *record_;
    }
    void setRecord(std::shared_ptr<OrderDetailHelper> record) { record_ = std::move(record); }

    Card card() const { return card_; }
    const QString& orderId() const { return orderId_; }
    bool isTaking() const { return taking_; }
    // The task screen shown again: the order's detail is read again and the task shown as
    // the service has it (arrival, state, the finished card); the frame hears
    // "taskStateRead". `ended` then runs (the page still there).
    void readTaskAgain(std::function<void()> ended = {});
    // A step is unanswered, or its outcome is being read again.
    bool isReadingBack() const { return steps_.busy(); }
    // The guard of the task's steps sent through the one road of changes.
    changes::Guard& steps() { return steps_; }
    // Shows the order as a read of its detail gave it (after a step's outcome was read).
    void showTaskRead(const QJsonValue& detailReply) { taskReadAgain(detailReply); }
    // What the last reading said of the task (NotRead until one has been answered).
    taskread::Held lastReadBack() const { return lastReadBack_; }
    platform::ui::TableView* tableView() const { return table_; }
    platform::NotificationScope* scope() const { return scope_; }

    // The order detail the card shows.
    std::shared_ptr<OrderDetailModel> NowWorkOrderModel;
    // The stored goods photos to upload (full paths), and the photo entries of the last take.
    QStringList photoArray;
    QJsonArray photoPath;
    // The photo just picked, the slot it is for ("photo1".."photo3") and each slot's file
    // (its name and its full path).
    QImage image;
    QString photoMark;
    QString photoImage1, photoImage2, photoImage3;
    QString imagePath1, imagePath2, imagePath3;
    qint64 photoIndexNumber1 = 0, photoIndexNumber2 = 0, photoIndexNumber3 = 0;
    // The folder the goods photos are stored in ("ImageFile" in the documents folder).
    QString imageDocPath;

    // The card last built of each kind.
    QPointer<NowWorkPickCell> arriveAtCell;
    QPointer<NowWorkBuyCell> cell;
    QPointer<NowWorkDistributionCell> distributionCell;
    QPointer<NowWorkFinishCell> finishCell;

    // Where the map goes (0, 30, W, 230 in the table's content on a 375-point screen) and
    // the fold arrow.
    QWidget* routeMapHolder = nullptr;
    QPointer<platform::map::MapView> routeMapView;  // the view's
    platform::map::RouteSearch* routesearch = nullptr;
    platform::map::RouteSearch* routesearch1 = nullptr;
    platform::ui::ImageView* imageUpAndDown = nullptr;

  protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

  private:
    platform::ui::TableViewCell* cellForRow();
    void fillCard(NowWorkCardCell* card);
    void fillPhotoSlots(NowWorkBuyCell* card);
    void showPickedPhoto();
    // `courier`: for whom the detail was asked (its offline copy is kept for them).
    void detailReplied(const QJsonValue& reply, bool afterArrival,
                       const QString& courier = QString());
    void detailFailed(const QString& error);
    void arrived();
    // The take's uploads; each answered, the take goes (sss) or the change ends unmade.
    void uploadPhotos();
    void uploadAnswered(int index, bool stored, const QString& storedUrl, const QString& message);
    // A take not made, as its refusal: `message`, or none (the courier asked to try again).
    static QJsonValue notTaken(const QString& message);
    void taken();  // an accepted take: state 4, the distribution card
    void finishReplied(const QJsonValue& reply);
    void taskReadAgain(const QJsonValue& reply);
    void post(const char* name);

    platform::ui::TableView* table_ = nullptr;
    NowWorkRouteMap* routeMap_ = nullptr;
    platform::NotificationScope* scope_ = nullptr;
    NowWorkCardFolding* folding_ = nullptr;
    Card card_ = Card::None;
    QString orderId_;  // the order of its record
    mutable std::shared_ptr<OrderDetailHelper> record_;

    platform::RequestManager* OrderDetailManager = nullptr;
    platform::RequestManager* timeManager = nullptr;
    platform::RequestManager* FinishArriveManager = nullptr;
    platform::RequestManager* netThirdmanager = nullptr;
    platform::RequestManager* nowWorkManager = nullptr;

    taskread::Held lastReadBack_ = taskread::Held::NotRead;
    // The take in flight: one slot per upload (its stored entry once answered).
    bool taking_ = false;
    changes::Guard steps_{QStringLiteral("任务步骤")};
    int uploadsPending_ = 0;
    bool uploadFailed_ = false;
    QString uploadMessage_;
    QList<QJsonObject> uploadEntries_;
    // The routines of the take's change in flight (changes::send).
    std::function<void(const QJsonValue&)> takeSuccess_;
    std::function<void(const platform::NetError&)> takeFailure_;
};
