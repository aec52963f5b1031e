#pragma once
// The riding route search: an asynchronous client of an OSRM HTTP API ("routeBase"
// setting): GET {base}/route/v1/bicycle/{lon},{lat};{lon},{lat}?steps=true&
// geometries=geojson&overview=full.
//
// ridingSearch answers at once whether the request could be sent (the search is then
// "sent"); the result (with an error code, RidingRoute.h) always reaches the delegate on a
// later turn of the event loop, never inside the call. A search that gets no answer within
// kTimeoutMs ends with kRouteSearchTimeout, one whose reply is larger than kMaxReplyBytes
// with kRouteSearchBadReply. A result that arrives while no delegate is set is dropped. One search
// runs at a time per searcher; destroying the searcher drops the result of a search on its way.

#include <QObject>

#include "platform/map/RidingRoute.h"

namespace platform {
class RequestManager;
}

namespace platform::map {

class RouteSearch;

class RouteSearchDelegate {
  public:
    virtual ~RouteSearchDelegate() = default;
    virtual void onGetRidingRouteResult(RouteSearch* searcher, const RidingRouteResult& result,
                                        int errorCode) = 0;
};

class RouteSearch : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kTimeoutMs = 20000;
    // A route reply larger than this is refused unread (kRouteSearchBadReply): a riding
    // route of RouteReplyParser::kMaxSteps steps with every point fits many times over, and
    // the reply's parsed form, some ten times its size, stays small.
    static constexpr qint64 kMaxReplyBytes = 2 * 1024 * 1024;

    explicit RouteSearch(QObject* parent = nullptr);
    ~RouteSearch() override;

    RouteSearchDelegate* delegate() const { return delegate_; }
    void setDelegate(RouteSearchDelegate* delegate) { delegate_ = delegate; }

    // False (and no result later) when the request cannot be made: a coordinate that is not
    // a place on earth, no usable route base (http or https), or a search still running.
    bool ridingSearch(const RidingRoutePlanOption& option);
    bool isSearching() const { return searching_; }

    // The request URL for the option, or "" when it cannot be made.
    static QString requestUrl(const RidingRoutePlanOption& option);

  private:
    void deliver(const RidingRouteResult& result, int error);

    RequestManager* requests_;
    RouteSearchDelegate* delegate_ = nullptr;
    bool searching_ = false;
};

}  // namespace platform::map
