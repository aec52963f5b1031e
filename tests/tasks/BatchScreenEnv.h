#pragma once
// The batch screen against the local service: the task screens' world (a signed-in courier,
// a window with a stand-in home screen) plus batches the courier holds, the screen opened
// as the home screen and the order lists open it, and its rows read back.

#include <QJsonObject>
#include <QPointer>

#include "TaskScreenEnv.h"

class BatchOrderDetailListViewController;
class BatchOrderListCell;
class BatchOrderListTakeCell;

class BatchScreenEnv : public TaskScreenEnv {
  protected:
    void SetUp() override;

    // A batch (type 1) or en-route order (2) of `count` members the courier has grabbed:
    // batch state `state`, every member in `memberState`, each with a receiver of its own.
    QJsonObject holdBatch(int type, int count, int state = 3, int memberState = 3);
    static QString memberId(const QJsonObject& batch, int i);
    static QString memberPhone(const QJsonObject& batch, int i);
    // Fills the holder as a grab or a member row does and pushes the screen (no animation);
    // returns once its detail request is answered.
    BatchOrderDetailListViewController* openBatch(const QString& batchId, qint64 orderState);
    // Shows the screen again: a screen pushed over it and popped.
    void reappear();
    // A case of a table starts afresh: the stack back at the home screen, the last case's
    // toasts gone, the service's scripts and requests cleared, the log captured anew, and the
    // session saved as after a sign-in (so that a fresh home screen signs in with it).
    void startAtHome();

    BatchOrderListCell* plainRow(int row) const;
    BatchOrderListTakeCell* takeRow(int row) const;
    // Taps a widget of a row (scrolled into view first).
    bool tapInRow(int row, const char* name);
    QString right() const;  // the bottom buttons' titles
    QString left() const;

    QPointer<BatchOrderDetailListViewController> batch;
};
