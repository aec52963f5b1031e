#pragma once
// The local-service jobs the job screens show: the job of the detail screen and the
// finished job whose evaluations are listed. Created on first use, kept for the
// process, never saved or cleared.

#include <QString>
#include <QVariantList>

class BusinessOrderDetailHelper {
  public:
    static BusinessOrderDetailHelper& manager();
    static void resetForTests();

    QString businessId;     // job the detail screen loads and may cancel
    QString businessTwoId;  // finished job whose customer evaluations are listed
    // Empty from the start and never filled; the current-jobs list only logs its count.
    QVariantList businessNowWorkNewDataSourceAry;

  private:
    BusinessOrderDetailHelper() = default;
};
