#pragma once
// Small helpers the order lists share.

#include <QString>
#include <QtGlobal>

struct InOrderDetailModel;

namespace lists {

// Makes `order` (a single order) the current task in OrderDetailHelper, in `state`.
void takeAsCurrentTask(const InOrderDetailModel& order, qint64 state);

// The grey of the list backgrounds, RGB (232, 234, 235).
inline constexpr int kListGrey[3] = {232, 234, 235};

}  // namespace lists
