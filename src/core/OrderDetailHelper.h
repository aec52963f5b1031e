#pragma once
// The errand task being worked: the screens that start or open a task fill it, then push
// the task screen, which reads it instead of taking parameters. Created on first use,
// kept for the process, never saved: a new task overwrites only what its writer sets, so
// values of an earlier task stay where the new writer sets nothing. All go back to a fresh
// start's when the courier's session ends (forgetCourier).

#include <QString>
#include <functional>
#include <memory>

class OrderDetailHelper {
  public:
    static OrderDetailHelper& shareOrderDefault();
    static void resetForTests();
    // Every value back to that of a fresh start, in place.
    static void forgetCourier();

    // A task screen's own record: a copy of the holder as it stands when the screen opens.
    // The screen, its page, cards and pop-ups read only this copy, so a task opened later
    // (which refills the holder) changes nothing of what the screen shows or sends.
    static std::shared_ptr<OrderDetailHelper> copyForScreen();
    // Writes what a reply of the screen that owns `own` brought: into its own record, and
    // into the holder too while the holder still names the same order (the holder keeps
    // what the task screens fill in; a reply for an order left behind writes only its own
    // screen's record).
    static void writeReply(OrderDetailHelper& own,
                           const std::function<void(OrderDetailHelper&)>& write);

    QString OrderId;        // the single order's id, or the batch's for a batch or en-route order
    qint64 orderState = 0;  // 3 taken, 4 goods taken and on the way, 5 delivered
    qint64 orderType = 0;   // 1 deliver, 2 buy, 3 fetch
    // Null until the arrival at the pick-up point is recorded; an empty text counts as arrived.
    QString PostmanArriveAt;
    QString receiverPhone;  // where the receiver's code is sent; null when the order has none
    QString senderPhone;    // the sender's phone
    double orderStartLatitude = 0;  // pick-up point, degrees
    double orderStartLongitude = 0;
    double orderEndLatitude = 0;  // destination, degrees
    double orderEndLongitude = 0;
    double orderMilleage = 0;  // kilometres
    // Written when the task is finished, from the order's final detail.
    QString creatOrderTime;       // when it was grabbed ("catchAt")
    QString arriveTime;           // when it was delivered ("sendAt")
    QString buyAndSendOrderTime;  // when the goods were taken ("takeingAt")
    double postmanLucre = 0;      // the courier's earnings, yuan
    QString batchCodeId;          // batch member being confirmed with the receiver's code
    QString batchReceiverPhone;   // that member's receiver phone
    qint64 homeListState = 0;     // rows of the nearby list when it was last left; the home badge

  private:
    OrderDetailHelper() = default;
};
