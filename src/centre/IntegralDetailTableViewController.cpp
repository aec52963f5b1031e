/*
 * Configures the shared ScoreHistoryList for the points history: endpoint api::points, key
 * "points", flag true, and the cell class, reuse id and three label names its rows use.
 */
#include "centre/IntegralDetailTableViewController.h"

#include "core/Endpoints.h"

IntegralDetailTableViewController::IntegralDetailTableViewController(QObject* parent)
    : ScoreHistoryList(
          {&api::points,
           QStringLiteral("points"),
           true,
           {QStringLiteral("IntegralDetailCell"), QStringLiteral("IntegralDetailCellId"),
            QStringLiteral("remarkIntegralDetailLabel"), QStringLiteral("pointsLabel"),
            QStringLiteral("IntegralDrailCreatAtLabel")}},
          parent) {}
