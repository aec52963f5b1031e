#pragma once
// Errand orders, batch and en-route orders, and local-service jobs the service keeps in
// memory, with their grabs and refusals. Records are JSON objects in the shape the app
// reads (keys as the app's records name them, "id" for the id). Thread-safe.
//
// States: an order or batch is open (2) until grabbed (3), then goods taken (4) and
// delivered (5); a job is open (2), grabbed (3), confirmed (4), finished (5).
#include <QJsonObject>

#include <functional>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace service {

class OrderBook {
  public:
    enum class Kind { Order, Batch, Job };

    // Each adder takes the fields given, fills the missing ones with plausible values near
    // (latitude, longitude) and returns the stored record. A batch takes its member orders
    // from "orders" when given, else makes "cnt" (default 3) of them.
    QJsonObject addOrder(QJsonObject fields, double latitude, double longitude);
    QJsonObject addBatch(QJsonObject fields, double latitude, double longitude);
    QJsonObject addJob(QJsonObject fields, double latitude, double longitude);

    std::optional<QJsonObject> find(Kind kind, const std::string& id) const;

    // A grab: "" when the courier got it, else the reason to show.
    std::string grab(Kind kind, const std::string& id, const std::string& courierId);
    std::string refuse(Kind kind, const std::string& id, const std::string& courierId);

    struct Page {
        std::vector<QJsonObject> rows;
        int total = 0;
    };
    // Open errand orders nearest first (a batch shows as its first member), skipping those
    // the courier refused.
    Page nearby(double latitude, double longitude, int page, int limit,
                const std::string& courierId) const;
    // The courier's orders: accepted (states 3, 4) or finished (5).
    Page ofCourier(const std::string& courierId, bool finished, int page, int limit) const;
    std::vector<QJsonObject> jobs(const std::vector<std::string>& ids) const;
    // A provider's jobs in creation order whose state passes `wanted`.
    std::vector<QJsonObject> jobsOf(const std::string& courierId,
                                    const std::function<bool(int state)>& wanted) const;

    // Changes a stored record under the lock: `edit` returns "" when it changed it, else the
    // reason to refuse (and must then leave it as it was). "" when changed.
    std::string change(Kind kind, const std::string& id,
                       const std::function<std::string(QJsonObject&)>& edit);

    // Batches after the grab. A batch moves 3 (grabbed) -> 4 (bundle picked up) -> 5 (every
    // member delivered); its members are the order records, read fresh.
    // The batch with its members as they stand now; nothing unless `courierId` holds it.
    std::optional<QJsonObject> heldBatch(const std::string& id, const std::string& courierId) const;
    // The pick-up of the whole bundle: "" when taken, else the reason to show.
    std::string takeBatch(const std::string& id, const std::string& courierId);
    // Finishes the batch once its last member is delivered; true when it did now.
    bool finishBatchIfDelivered(const std::string& batchId);

  private:
    QJsonObject makeOrder(QJsonObject fields, double latitude, double longitude);
    std::string nextId();

    mutable std::mutex mutex_;
    unsigned long long serial_ = 50001;
    std::map<std::string, QJsonObject> orders_;
    std::map<std::string, QJsonObject> batches_;
    std::map<std::string, QJsonObject> jobs_;
    std::vector<std::string> orderSequence_;                 // creation order
    std::vector<std::string> jobSequence_;                   // creation order
    std::set<std::pair<std::string, std::string>> refused_;  // (courier, id)
};

}  // namespace service
