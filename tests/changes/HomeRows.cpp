// The home screen's changes, in the home screen's world: going off duty, grabbing an offer
// (an order, a batch, a job) and turning one down.

#include <QJsonObject>
#include <QVariantMap>

#include "ChangeRow.h"
#include "HomeScreen.h"
#include "core/ChangeList.h"
#include "dispatch/offers/DutyGrab.h"
#include "dispatch/offers/HomeSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace change_table {
namespace {

class HomeRow : public EnvRow<HomeScreenTest> {
  protected:
    // A signed-in courier of `type`, on duty or off, on his home screen.
    void showCourier(int type, bool onDuty) {
        courierId =
            addSignedInCourier(type == 1 ? "13900000031" : "13800000031", onDuty ? 3 : 2, type);
        showHome();
        ASSERT_TRUE(waitForRequests("/profile"));
        ASSERT_EQ(home->circleButton->title(),
                  onDuty ? offers::kTitleListening : offers::kTitleStart);
    }
    // The service offers `record` to the courier, as its push does.
    void offer(const QString& contentType, const QJsonObject& record) {
        push->injectMessage(
            QVariantMap{{"content_type", contentType}, {"extras", record.toVariantMap()}});
        processEvents();
        ASSERT_EQ(home->circleButton->title(), offers::kTitleGrab);
    }
    void tapNow(const char* name) {
        ASSERT_TRUE(tapWithoutEvents(window.get(), QString::fromLatin1(name)));
    }
    // The same button again, wherever the courier is, while it still reads `title`: it may be
    // covered or gone, or say something else now.
    void tapIfThere(const char* name, const QString& title) {
        auto* button = qobject_cast<platform::ui::Button*>(
            platform::ui::WidgetTree::find(window.get(), QString::fromLatin1(name)));
        if (!button || button->title() != title) return;
        QString error;
        if (platform::ui::WidgetTree::tap(window.get(), QString::fromLatin1(name), &error))
            processEvents();
    }
    QString circle() const { return home ? home->circleButton->title() : QString(); }
    bool cardShown() const { return home && platform::ui::alpha(home->listSuceessView) != 0; }

    std::string courierId;
};

// 收工: the service holds the courier off duty, and the buttons say so.
class OffDuty : public HomeRow {
  public:
    void open() override { showCourier(0, true); }
    void send() override { tapNow("stopWorkButton"); }
    void again() override { tapIfThere("stopWorkButton", offers::kTitleStopWork); }
    bool carriedOut() override { return service->courier(courierId).state == 2; }
    std::string readPath() const override { return "/profile"; }
    void after(Outcome outcome) override {
        const bool off = outcome != Outcome::Refused;
        EXPECT_EQ(circle(), off ? offers::kTitleStart : offers::kTitleListening);
        EXPECT_EQ(platform::ui::alpha(home->stopWorkButton), off ? 0.0 : 1.0);
    }
};

// A grab of an offer: the service gives the courier the record, and its task screen opens.
class Grab : public HomeRow {
  public:
    Grab(int type, const char* contentType, const char* list, const char* screen)
        : type_(type), contentType_(contentType), list_(list), screen_(screen) {}
    void open() override {
        ASSERT_NO_FATAL_FAILURE(showCourier(type_, true));
        auto& orders = service->service();
        const QJsonObject record = type_ == 1 ? orders.addJob({{"price", 60}})
                                   : QLatin1String(contentType_) == QLatin1String("batchnew")
                                       ? orders.addBatch({{"type", 2}, {"cnt", 2}})
                                       : orders.addOrder({{"type", 1}});
        offer(QString::fromLatin1(contentType_), record);
    }
    void send() override { tapNow("circleButton"); }
    void again() override { tapIfThere("circleButton", offers::kTitleGrab); }
    bool carriedOut() override { return service->courier(courierId).currentOrders == 1; }
    std::string readPath() const override { return list_; }
    qint64 limitMs() const override { return offers::DutyGrab::kRequestLimitMs; }
    void after(Outcome outcome) override {
        advance(platform::ui::NavigationController::kTransitionMs);
        processEvents();
        if (outcome == Outcome::Refused) {
            EXPECT_EQ(topClass(), "HomePageViewController");
            return;
        }
        EXPECT_EQ(topClass(), QString::fromLatin1(screen_)) << "the grab the service made";
        EXPECT_FALSE(cardShown());
    }

  private:
    int type_;
    const char* contentType_;
    const char* list_;
    const char* screen_;
};

class OrderGrab : public Grab {
  public:
    OrderGrab() : Grab(0, "ordernew", "/postman/order/list", "WorkDetailsViewController") {}
};
class BatchGrab : public Grab {
  public:
    BatchGrab()
        : Grab(0, "batchnew", "/postman/order/list", "BatchOrderDetailListViewController") {}
};
class JobGrab : public Grab {
  public:
    JobGrab()
        : Grab(1, "businessnew", "/postman/business/list",
               "BusinessOrderDetailsTableViewController") {}
};

// 拒绝: the offer's card goes, and the courier listens for the next one.
class TurnDown : public HomeRow {
  public:
    explicit TurnDown(int type) : type_(type) {}
    void open() override {
        ASSERT_NO_FATAL_FAILURE(showCourier(type_, true));
        auto& orders = service->service();
        if (type_ == 1)
            offer("businessnew", orders.addJob({{"price", 60}}));
        else
            offer("ordernew", orders.addOrder({{"type", 1}}));
    }
    void send() override { tapNow("stopWorkButton"); }
    void again() override { tapIfThere("stopWorkButton", offers::kTitleRefuse); }
    // The service hides a refused offer as soon as the refusal comes.
    bool carriedOut() override {
        return !service
                    ->requestsTo(type_ == 1 ? "/postman/business/refuse" : "/postman/order/refuse")
                    .empty();
    }
    bool refusalChangesNothing() override { return true; }
    void after(Outcome) override {
        EXPECT_FALSE(cardShown());
        EXPECT_EQ(circle(), offers::kTitleListening);
        EXPECT_EQ(service->courier(courierId).state, 3) << "still on duty";
    }

  private:
    int type_;
};

class OrderTurnDown : public TurnDown {
  public:
    OrderTurnDown() : TurnDown(0) {}
};
class JobTurnDown : public TurnDown {
  public:
    JobTurnDown() : TurnDown(1) {}
};

[[maybe_unused]] const bool rows = addRow<OffDuty>("POST", "/postman/setup") &&
                                   addRow<OrderGrab>("POST", "/postman/order/catch") &&
                                   addRow<BatchGrab>("GET", "/postman/order/batch/catch") &&
                                   addRow<JobGrab>("GET", "/postman/business/catch") &&
                                   addRow<OrderTurnDown>("POST", "/postman/order/refuse") &&
                                   addRow<JobTurnDown>("GET", "/postman/business/refuse");

}  // namespace
}  // namespace change_table
