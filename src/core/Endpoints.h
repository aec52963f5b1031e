#pragma once
// Every endpoint of the service's API, with its path and query format, in one place.
// Screens ask for their URLs here rather than assembling them. Each function returns the
// absolute URL on the API base of the settings; query values are percent-encoded (an absent
// text becomes "(null)", as the service expects). Upload folders and stored-file addresses
// are here too, since the screens build them themselves.

#include <QString>
#include <QStringList>

namespace api {

// The API base address from the settings ("http://host:port", no trailing slash).
QString base();
// base() + pathAndQuery, for a path that is already complete (a stored-file address).
QString url(const QString& pathAndQuery);

// Sign-in and session.
QString code(const QString& phone, int type);  // GET /code?phone=%@&type=%d (0 sign-in, 1 receiver)
QString login();                               // POST /login
QString profile(const QString& courierId);     // GET /profile?id=%@&type=2
QString pushId();                              // POST /postman/pushid
QString position();                            // POST /postman/position
QString setup();                               // POST /postman/setup (on and off duty)

// Offers and order lists.
QString orderCatch();                          // POST /postman/order/catch
QString orderRefuse();                         // POST /postman/order/refuse
QString batchCatch(const QString& batchId);    // GET /postman/order/batch/catch?id=
QString businessCatch(const QString& jobId);   // GET /postman/business/catch?id=
QString businessRefuse(const QString& jobId);  // GET /postman/business/refuse?id=
QString nearbyOrders(int page, int limit, double longitude, double latitude);  // GET /order/list
QString ownOrders(int state);  // GET /postman/order/list?page=1&limit=10000&state=
// GET /business/details?id=<id>,<id>,...: each id is one encoded value (a null id counts as
// empty); no id at all sends the absent value.
QString businessDetails(const QStringList& jobIds);

// Courier application.
QString upload();                                                    // POST /img/upload (multipart)
QString storedFile(const QString& folder, const QString& fileName);  // base/img/<folder>/<file>
QString modify();                                                    // POST /postman/modify
QString categoryList();    // GET /business/category/list?page=1&limit=10000000
QString businessChoose();  // POST /postman/business/choose

// Task execution.
QString orderDetail(const QString& orderId);   // GET /order/detailWithPostman?id=
QString orderArrive();                         // POST /postman/order/arrive
QString orderTake();                           // POST /postman/order/take
QString orderSendTo();                         // POST /postman/order/sendto
QString orderCancel();                         // POST /postman/order/cancel
QString batchDetail(const QString& batchId);   // GET /order/batch/detail?id=
QString batchTake(const QString& batchId);     // GET /postman/order/batch/take?id=
QString businessDetail(const QString& jobId);  // GET /business/detail?id=
QString businessCancel();                      // POST /postman/business/cancel
QString businessList(int type);                // GET /postman/business/list?page=1&limit=150&type=

// Personal centre.
QString verify();    // POST /postman/verify
QString withdraw();  // POST /postman/withdraw
QString bills();     // GET /postman/bill?page=1&limit=-1
QString credit();    // GET /postman/credit?page=1&limit=10000000
QString points();    // GET /postman/points?page=1&limit=10000000
QString situation(const QString& from, const QString& to);  // GET /postman/situation?from=&to=
QString notices();                                          // GET /notice?page=1&limit=1000000
QString suggestionList();                  // GET /postman/suggestion/list?page=1&limit=1000000
QString suggestion();                      // POST /postman/suggestion
QString referPhone(const QString& phone);  // GET /refer/phone?phone=
// The referral link a courier's QR code carries: /refer?postmanId= (nothing requests it).
QString refer(const QString& postmanId);

}  // namespace api

// The web host's pages, shown in the web view. The web host is the settings' "webBase"
// (plain HTTP, no trailing slash); paths are kept apart so that screens can say which page.
namespace web {

QString base();
// base() + path.
QString page(const QString& path);

// The personal centre's help pages.
inline const QString kRunnerHandbookBeijing = QStringLiteral("/views/webview/bsc.html");
inline const QString kRunnerHandbook = QStringLiteral("/views/webview/sc.html");
inline const QString kUsageBeijing = QStringLiteral("/views/webview/bnotes.html");
inline const QString kUsage = QStringLiteral("/views/weixin/usage.html");
inline const QString kTerms = QStringLiteral("/views/weixin/service.html");
inline const QString kCustomerFaq = QStringLiteral("/views/webview/faqcustomer.html");
inline const QString kAbout = QStringLiteral("/views/webview/abs.html");
inline const QString kServiceNotes = QStringLiteral("/views/webview/fuwuxuzhi.html");
inline const QString kServiceFaq = QStringLiteral("/views/webview/fwfaq.html");
inline const QString kFaq = QStringLiteral("/views/weixin/faq.html");
inline const QString kAboutUs = QStringLiteral("/views/weixin/aboutus.html");
// The referral rules, and the page the task screens share.
inline const QString kReferralRules = QStringLiteral("/views/webview/rule.html");
inline const QString kShare = QStringLiteral("/views/webview/share.html");

}  // namespace web
