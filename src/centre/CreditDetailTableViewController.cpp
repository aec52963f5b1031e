/*
 * Configures the shared ScoreHistoryList for the credit history: endpoint api::credit, key
 * "credit", flag false, and the cell class, reuse id and three label names its rows use.
 */
#include "centre/CreditDetailTableViewController.h"

#include "core/Endpoints.h"

CreditDetailTableViewController::CreditDetailTableViewController(QObject* parent)
    : ScoreHistoryList(
          {&api::credit,
           QStringLiteral("credit"),
           false,
           {QStringLiteral("CreditDetailCell"), QStringLiteral("CreditDetailCellId"),
            QStringLiteral("creditRemarkDetailLabel"), QStringLiteral("creditPointsDetailLabel"),
            QStringLiteral("creditCreatAtLabel")}},
          parent) {}
