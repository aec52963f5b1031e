#pragma once
// The home screen's display of the courier's state, drawn from the courier record of a
// profile reply: the status line (state text or today's figures), stop and list, the
// badge, the verification button, the unfinished-task icon and line, the referral banner
// (Beijing only) and the circle's title. Each state writes only the views it names, so
// views it does not name keep what an earlier reply or an offer left.

#include <QString>
#include <QtGlobal>

struct HomeViews;
struct returnPostman;

namespace HomeStateDisplay {

inline const char* kBeijing = "北京市";
inline const char* kUnfinishedLine = "点击查看未完成任务";

struct Context {
    QString city;              // the city of the courier's position (may be unknown)
    qint64 homeListState = 0;  // rows of the nearby list: the badge count
    // The card shows an offer the courier has not acted on yet (grabbed, refused, lapsed).
    bool offerShown = false;
};

// The status texts of states -2 .. 1; null for any other state.
QString stateText(double state);
// "今日完成订单%ld,赚取%.2f元" / "今日完成订单%ld".
QString earningsText(const returnPostman& courier);
QString ordersText(const returnPostman& courier);
// "10+" from 11 on, the number from 1 to 10, null (hidden) at 0 or less.
QString badgeText(qint64 count);

// Applies the display for `courier.state`; false (nothing changed) for a state it does
// not know. State 3 reads "抢单" while an untouched offer is shown, else "听单中" and stops
// any speech.
bool apply(HomeViews& views, const returnPostman& courier, const Context& context);

}  // namespace HomeStateDisplay
