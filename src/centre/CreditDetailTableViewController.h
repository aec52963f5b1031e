#pragma once
// The credit history: GET "/postman/credit?page=1&limit=10000000" each time it is about to
// appear; rows "CreditDetailCell" (creditRemarkDetailLabel, creditPointsDetailLabel,
// creditCreatAtLabel).

#include "centre/ScoreHistoryList.h"

class CreditDetailTableViewController : public ScoreHistoryList {
    Q_OBJECT
  public:
    explicit CreditDetailTableViewController(QObject* parent = nullptr);

    void setCreditNetWork() { setNetWork(); }
    const QList<PointsInPonits>& dataSourceCreditDetail() const { return records(); }
};
