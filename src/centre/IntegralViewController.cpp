/*
 * Fills the shared ScorePage with the points page's titles, widget names and value source, and
 * creates its history and rules lists lazily. Each accessor creates its list on the first call,
 * with this page as QObject parent, and caches it. historyList and rulesList therefore hand the
 * base class the same instance on every call.
 */
#include "centre/IntegralViewController.h"

#include "centre/IntegralDetailTableViewController.h"
#include "centre/RewardAndPunishTableViewController.h"
#include "core/PostmanImformationHelper.h"

namespace {
// This is passed as a function pointer, so the points are read from the shared helper each time it
// is called rather than fixed at construction.
double points() { return PostmanImformationHelper::manager().postmanPoints; }
}  // namespace

IntegralViewController::IntegralViewController(QObject* parent)
    : ScorePage(
          {QString::fromUtf8("积分"), QString::fromUtf8("当前积分"), QString::fromUtf8("积分明细"),
           QStringLiteral("totalPointsLabel"), QStringLiteral("IntegralButton"),
           QStringLiteral("rewardAndPunishButton"), &points},
          parent) {}

IntegralDetailTableViewController* IntegralViewController::IntegralDetailVC() {
    if (!history_) history_ = new IntegralDetailTableViewController(this);
    return history_;
}

RewardAndPunishTableViewController* IntegralViewController::rewardAndPunishVC() {
    if (!rules_) rules_ = new RewardAndPunishTableViewController(this);
    return rules_;
}

ScoreHistoryList* IntegralViewController::historyList() { return IntegralDetailVC(); }
ScoreRulesList* IntegralViewController::rulesList() { return rewardAndPunishVC(); }
