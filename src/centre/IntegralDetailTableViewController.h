#pragma once
// The points history: GET "/postman/points?page=1&limit=10000000" once, when its view
// loads; rows "IntegralDetailCell" (remarkIntegralDetailLabel, pointsLabel,
// IntegralDrailCreatAtLabel).

#include "centre/ScoreHistoryList.h"

class IntegralDetailTableViewController : public ScoreHistoryList {
    Q_OBJECT
  public:
    explicit IntegralDetailTableViewController(QObject* parent = nullptr);

    void setIntegralNetWork() { setNetWork(); }
    const QList<PointsInPonits>& dataSourceIntegralDetail() const { return records(); }
};
