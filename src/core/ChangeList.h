#pragma once
// Every request that changes what the service holds, in one list: its method and path, the
// screens that send it, and how its outcome ends when it is unknown (the answer lost, or
// given up at the app's time limit): the read that tells and how that read's reply shows
// the change made, or the plain words the screen says where nothing can tell.
//
// The request layer reports every change it sends (RequestManager::setChangeObserver); a
// change that is not listed here is logged, and fails the test that sent it. A new change
// therefore comes with its ending, or not at all.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace changes {

struct Listed {
    QString method;  // "POST" or "GET"
    QString path;    // below the API base, without the query
    QStringList screens;
    // The read that tells ("GET /profile"), empty where nothing can, and how its reply shows
    // the change made.
    QString read;
    QString made;
    // What the screen says when nothing tells: no read, or the read failed too.
    QString words;
};

// The words of the changes whose screens share no other text for an unknown outcome.
inline constexpr const char* kDutyUnknownText =
    "未能确认接单状态是否已改变，请稍后重新进入首页查看";
inline constexpr const char* kIconUnknownText =
    "未能确认头像是否已更新，请稍后重新进入个人中心查看。";
// A sign-in whose answer was lost (or came too late) may have used the code up.
inline constexpr const char* kSignInUnknownText =
    "登录结果未知，验证码可能已失效，请重新获取验证码";
inline constexpr const char* kReferUnknownText = "未能确认推荐短信是否已发送，请勿重复推荐该号码";
// A withdrawal: what the balance read again shows.
inline constexpr const char* kWithdrawMadeText = "提现已提交，余额已扣除提现金额";
inline constexpr const char* kWithdrawNotMadeText = "提现未成功，余额未变";
inline constexpr const char* kWithdrawUnknownText =
    "未能确认提现是否成功，请稍后查看余额和账单，不要重复提现";
// The delivery confirmation and the arrival: what the order read again shows.
inline constexpr const char* kArrivedText = "已到达";
inline constexpr const char* kDeliveredText = "订单已送达";

const QList<Listed>& list();
// The listed change sent as `method` to `url` (absolute, on the API base), or null.
const Listed* listed(const QString& method, const QString& url);
// The path of `url` below the API base, without its query.
QString pathOf(const QString& url);

// From now on every change sent is checked against the list; one not listed is logged and
// `unlisted(method, path)` runs (may be empty).
void watchSends(std::function<void(const QString& method, const QString& path)> unlisted);

}  // namespace changes
