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
//   - "imageClear": empties the first photo slot and the photo list;
//   - "GoHomepage": pushes a fresh home screen;
//   - the finished card's share button opens the share sheet.
// The notifications above are handled through the frame's notification scope: only the
// page of the frame on top of its navigation stack (or the page's own frame posting) acts.
// The page posts "arriveSuceess", "stateChange", "stateChange2" and "buttonHide" to its frame
// through that scope (scope()->post): what else builds on the page posts the same way.
//
// Widget names: the card's (NowWorkCardCell.h), "routeMapHolder" (where the map goes),
// "imageUpAndDown" (the fold arrow).

#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "core/RequestScreen.h"

class NowWorkCardCell;
struct OrderDetailModel;

namespace platform {
class NotificationScope;
}
namespace platform::ui {
class ImageView;
class TableView;
}  // namespace platform::ui

class NowWorkTableViewController : public RequestScreen {
    Q_OBJECT
  public:
    static constexpr double kArrivalMetres = 300.0;
    static inline const char* kOfflineCopyKey = "DataOrderDetail";

    enum class Card { None, Pick, Buy, Distribution, Finish };

    explicit NowWorkTableViewController(QObject* parent = nullptr);
    ~NowWorkTableViewController() override;

    // The card of a state: arrived when `arriveAt` is not null (an empty text counts).
    static Card cardFor(qint64 orderState, const QString& arriveAt);
    // The row height of a state on a screen `screenWidth` points wide.
    static int heightFor(qint64 orderState, int screenWidth);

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
    // A tap on photo slot 1, 2 or 3: the courier picks a photo from the library or camera;
    // it is stored under `imageDocPath`, entered in `photoArray` and shown in its slot.
    void usingPhoto(int slot);
    void storePickedPhoto(const QImage& picked);
    void registerNib();  // chooses the card of the current state and reloads the table
    // Builds the route map into `routeMapHolder` and starts the route searches.
    void setRouteMap();

    // The contact boxes.
    void tapSenderClick();
    void tapRevericeClick();
    void tapSenderFinishClick();
    void tapRevericeFinishClick();

    Card card() const { return card_; }
    bool isTaking() const { return taking_; }
    platform::ui::TableView* tableView() const { return table_; }
    platform::NotificationScope* scope() const { return scope_; }

    // The order detail the card shows.
    std::shared_ptr<OrderDetailModel> NowWorkOrderModel;
    // The stored goods photos to upload (full paths), and the photo entries of the last take.
    QStringList photoArray;
    QJsonArray photoPath;
    // The photo just picked, the slot it is for ("photo1".."photo3") and each slot's file.
    QImage image;
    QString photoMark;
    QString imagePath1, imagePath2, imagePath3;
    qint64 photoIndexNumber1 = 0, photoIndexNumber2 = 0, photoIndexNumber3 = 0;
    // The folder the goods photos are stored in ("ImageFile" in the documents folder).
    QString imageDocPath;

    // The card last built of each kind.
    QPointer<NowWorkCardCell> arriveAtCell;
    QPointer<NowWorkCardCell> cell;
    QPointer<NowWorkCardCell> distributionCell;
    QPointer<NowWorkCardCell> finishCell;

    // Where the map goes (0, 30, W, 230 in the table's content) and the fold arrow.
    QWidget* routeMapHolder = nullptr;
    QWidget* routeMapView = nullptr;
    platform::ui::ImageView* imageUpAndDown = nullptr;

  protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

  private:
    NowWorkCardCell* cellForRow();
    void fillCard(NowWorkCardCell* card);
    void layoutMap();
    void showPickedPhoto();
    void detailReplied(const QJsonValue& reply, bool afterArrival);
    void detailFailed(const QString& error);
    void arrivalReplied(const QJsonValue& reply);
    void uploadAnswered(int index, bool stored, const QString& storedUrl, const QString& message);
    void takeReplied(const QJsonValue& reply);
    void takeFailed(const QString& message);
    void finishReplied(const QJsonValue& reply);
    void post(const char* name);

    platform::ui::TableView* table_ = nullptr;
    platform::NotificationScope* scope_ = nullptr;
    Card card_ = Card::None;

    platform::RequestManager* OrderDetailManager = nullptr;
    platform::RequestManager* timeManager = nullptr;
    platform::RequestManager* FinishArriveManager = nullptr;
    platform::RequestManager* netThirdmanager = nullptr;
    platform::RequestManager* nowWorkManager = nullptr;

    // The take in flight: one slot per upload (its stored entry once answered).
    bool taking_ = false;
    int uploadsPending_ = 0;
    bool uploadFailed_ = false;
    QString uploadMessage_;
    QList<QJsonObject> uploadEntries_;
};
