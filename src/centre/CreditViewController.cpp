/*
 * Fills the shared ScorePage with the credit page's titles, widget names and value source, and
 * creates its history and rules lists lazily. Each accessor creates its list on the first call,
 * with this page as QObject parent, and caches it. historyList and rulesList therefore return the
 * same instance on every call.
 */
#include "centre/CreditViewController.h"

#include "centre/CreditDetailTableViewController.h"
#include "centre/CreditRewardAndPunishmentTableViewController.h"
#include "core/PostmanImformationHelper.h"

namespace {
// This is passed as a function pointer, so the credit is read from the shared helper each time it
// is called rather than fixed at construction.
double credit() { return PostmanImformationHelper::manager().postmanCredit; }
}  // namespace

CreditViewController::CreditViewController(QObject* parent)
    : ScorePage({QString::fromUtf8("信用积分"), QString::fromUtf8("当前信用积分"),
                 QString::fromUtf8("信用积分明细"), QStringLiteral("CreditLabel"),
                 QStringLiteral("CreditDetailButton"),
                 QStringLiteral("CreditRewardAndPunishmentButton"), &credit},
                parent) {}

CreditDetailTableViewController* CreditViewController::CreditDetailVC() {
    if (!history_) history_ = new CreditDetailTableViewController(this);
    return history_;
}

CreditRewardAndPunishmentTableViewController* CreditViewController::CreditRewardAndPunishmentVC() {
    if (!rules_) rules_ = new CreditRewardAndPunishmentTableViewController(this);
    return rules_;
}

ScoreHistoryList* CreditViewController::historyList() { return CreditDetailVC(); }
ScoreRulesList* CreditViewController::rulesList() { return CreditRewardAndPunishmentVC(); }
