/*
 * Builds the fixed list of the changes the app sends. Each entry gives the method and path, the
 * screens that send it, what is read back and what confirms it when the outcome is unknown, and
 * what the courier is told. An entry with no read-back gives only its text. listed looks a send up
 * by its method and its path, with the API base removed. watchSends installs a change observer on
 * RequestManager that logs every send not in the list and passes it to a hook.
 */
#include "core/ChangeList.h"

#include <QUrl>

#include "core/CodeRequest.h"
#include "core/Endpoints.h"
#include "core/GrabReadBack.h"
#include "core/TaskReadBack.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"

namespace changes {

namespace {

// Turns a UTF-8 literal into a QString for the texts the other modules define.
QString u(const char* text) { return QString::fromUtf8(text); }

QList<Listed> makeList() {
    // Read-back requests shared by several entries are built once here.
    const QString profile = QStringLiteral("GET /profile");
    const QString orderDetail = QStringLiteral("GET /order/detailWithPostman");
    const QString notKnown = u(taskread::kNotKnownText);
    // Entries are matched by exact method and path. A path that the code sends with a different
    // method (the catch and refuse calls use both GET and POST) needs its own entry under the
    // method actually used.
    return {
        // Sign-in and session.
        {"POST",
         "/login",
         {"RegisterViewController", "HomePageViewController"},
         {},
         {},
         u(kSignInUnknownText) +
             QStringLiteral(" (the sign-in screen: the code may be used up, so the code button "
                            "is free at once; the home screen's sign-in with the saved session "
                            "shows the time-out text when it ran out of time, only logs a lost "
                            "answer, and goes again at the screen's next appearance, harmless: "
                            "a new session)")},
        {"POST",
         "/postman/pushid",
         {"RegisterViewController", "HomePageViewController"},
         {},
         {},
         "nothing is shown: the push binding is the session's duty (PushBinding, from the "
         "sign-in these screens make); its answer lost or late, "
         "it is sent again (after 2 s, doubling up to a minute) until the service answers, and "
         "the same id sent twice binds it once"},
        {"GET",
         "/code",
         {"RegisterViewController", "WorkDetailsViewController",
          "BatchOrderDetailListViewController"},
         {},
         {},
         u(codes::kMaybeSentText) + QStringLiteral(" / ") + u(codes::kReceiverMaybeSentText) +
             QStringLiteral(" (counted as sent: the resend countdown runs)")},
        {"POST",
         "/postman/position",
         {"HomePageViewController"},
         {},
         {},
         "nothing is shown and nothing read: a position carried out or not changes nothing "
         "the courier sees; a report whose answer is lost or late ends the chain of reports, "
         "as any failure does (logged), and a new home screen starts it again"},
        // Duty and offers.
        {"POST",
         "/postman/setup",
         {"HomePageViewController"},
         profile,
         "postman.state 3 (on duty) or 2 (off duty), as sent; the duty button shows the state "
         "read",
         u(kDutyUnknownText)},
        {"POST",
         "/postman/order/catch",
         {"HomePageViewController", "HomepageListViewTableViewController"},
         "GET /postman/order/list?state=1",
         "the accepted orders hold the order; the task screen opens as on success",
         u(grabs::kUnknownText)},
        {"GET",
         "/postman/order/batch/catch",
         {"HomePageViewController", "HomepageListViewTableViewController"},
         "GET /postman/order/list?state=1",
         "the accepted orders hold the batch; the batch screen opens as on success",
         u(grabs::kUnknownText)},
        {"GET",
         "/postman/business/catch",
         {"HomePageViewController", "HomepageListViewTableViewController"},
         "GET /postman/business/list?type=1",
         "the current jobs hold the job; the job screen opens as on success",
         u(grabs::kUnknownText)},
        {"POST",
         "/postman/order/refuse",
         {"HomePageViewController"},
         {},
         {},
         "nothing is read or said: the offer's card goes whatever the outcome, for the courier "
         "turned it down"},
        {"GET",
         "/postman/business/refuse",
         {"HomePageViewController"},
         {},
         {},
         "nothing is read or said: the offer's card goes whatever the outcome, for the courier "
         "turned it down"},
        // Application.
        {"POST",
         "/img/upload",
         {"IndentifyCardUploadImageViewController", "UploadPhotoTableViewController",
          "PersonCenterTableViewController", "NowWorkTableViewController"},
         profile,
         "a stored file changes nothing until a change names it: the head photo reads the "
         "profile (icon is the new file); the forms' and the goods photos' next step is sent "
         "only after every upload answered",
         u(kIconUnknownText)},
        {"POST",
         "/postman/modify",
         {"IndentifyCardUploadImageViewController", "UploadPhotoTableViewController",
          "PersonCenterTableViewController", "BindingCardsViewController"},
         profile,
         "the courier record holds what was sent (identity, icon, phone, bank card)",
         "the screen's own words: cannot confirm, look again later, do not send again; a "
         "password leaves no trace to read: the courier is told which one to try"},
        {"POST",
         "/postman/business/choose",
         {"SelectedSericesDetailsViewController"},
         profile,
         "postman.type 1 with the chosen categories",
         "未能确认服务项目是否已保存，请稍后再试。"},
        // Tasks.
        {"POST",
         "/postman/order/arrive",
         {"NowWorkTableViewController"},
         orderDetail,
         "order.arriveAt set (the order still the courier's)",
         notKnown},
        {"POST",
         "/postman/order/take",
         {"NowWorkTableViewController"},
         orderDetail,
         "order.state 4 (taken) or later",
         notKnown},
        {"POST",
         "/postman/order/sendto",
         {"WorkDetailsViewController", "BatchOrderDetailListViewController"},
         "GET /order/detailWithPostman, GET /order/batch/detail",
         "order.state 5 (delivered); on the batch screen, the member confirmed in state 5",
         notKnown},
        {"POST",
         "/postman/order/cancel",
         {"WorkDetailsViewController"},
         orderDetail,
         "the order is no longer the courier's (refused as not his), or is in another state "
         "than a task's (cancelled, open again)",
         notKnown},
        {"GET",
         "/postman/order/batch/take",
         {"BatchOrderDetailListViewController"},
         "GET /order/batch/detail",
         "batch.state 4 (picked up) or later",
         notKnown},
        {"POST",
         "/postman/business/cancel",
         {"BusinessOrderDetailsTableViewController"},
         "GET /business/detail",
         "business.state -1 (cancelled)",
         notKnown},
        // Personal centre.
        {"POST",
         "/postman/verify",
         {"MineTableViewController"},
         {},
         {},
         "a check that changes nothing the courier sees: its failure is shown and he may try "
         "again"},
        {"POST",
         "/postman/withdraw",
         {"BalanceAndCardViewController"},
         profile,
         "postman.balance is the balance shown less the amount (made) or the balance shown (not "
         "made); any other balance, or one that reads as no number, tells nothing; the page shows "
         "the balance read, and the words say whether the withdrawal was made",
         u(kWithdrawUnknownText)},
        {"POST",
         "/postman/suggestion",
         {"SuggestDetail"},
         "GET /postman/suggestion/list",
         "the newest suggestion is the one sent",
         "未能确认意见是否已提交，请稍后在反馈列表中查看。"},
        {"GET", "/refer/phone", {"SMSView"}, {}, {}, u(kReferUnknownText)},
    };
}

// The hook lives in a function-local static, so the observer lambda reads whatever the latest
// watchSends call stored there.
std::function<void(const QString&, const QString&)>& unlistedHook() {
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}

}  // namespace

// Built on the first call and kept for the process; every caller sees the same list.
const QList<Listed>& list() {
    static const QList<Listed> all = makeList();
    return all;
}

QString pathOf(const QString& url) {
    const QString path = QUrl(url, QUrl::TolerantMode).path();
    const QString basePath = QUrl(api::base(), QUrl::TolerantMode).path();
    if (!basePath.isEmpty() && basePath != QStringLiteral("/") && path.startsWith(basePath))
        return path.mid(basePath.size());
    return path;
}

// Linear search through the list; returns the first entry matching both method and path, or null
// when none matches.
const Listed* listed(const QString& method, const QString& url) {
    const QString path = pathOf(url);
    for (const Listed& change : list())
        if (change.method == method && change.path == path) return &change;
    return nullptr;
}

// Each call replaces the hook and installs the observer again. A send that is listed passes
// silently.
void watchSends(std::function<void(const QString& method, const QString& path)> unlisted) {
    unlistedHook() = std::move(unlisted);
    platform::RequestManager::setChangeObserver([](const QString& method, const QString& url) {
        if (listed(method, url)) return;
        const QString path = pathOf(url);
        platform::Log::line(QStringLiteral("change not in the list of changes: %1 %2")
                                .arg(method, platform::Log::shownPath(path)));
        // The hook is called only when one is set, after the log line, with the path already
        // stripped of the base.
        if (const auto& hook = unlistedHook()) hook(method, path);
    });
}

}  // namespace changes
