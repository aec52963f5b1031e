#pragma once
// The local-service jobs the job screens show: the job of the detail screen and the
// finished job whose evaluations are listed. Created on first use, kept for the
// process, never saved; cleared when the courier's session ends (forgetCourier).

#include <QString>
#include <QVariantList>

class BusinessOrderDetailHelper {
  public:
    static BusinessOrderDetailHelper& manager();
    static void resetForTests();
    // Every value back to that of a fresh start, in place.
    static void forgetCourier();

    QString businessId;     // job the detail screen loads and may cancel
    QString businessTwoId;  // finished job whose customer evaluations are listed
    // Empty from the start and never filled; the current-jobs list only logs its count.
    QVariantList businessNowWorkNewDataSourceAry;

  private:
    BusinessOrderDetailHelper() = default;
};
