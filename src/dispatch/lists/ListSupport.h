#pragma once
// Small helpers the order lists share.

#include <QString>
#include <QtGlobal>

struct InOrderDetailModel;

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui

namespace lists {

// The navigation stack that holds `screen`: its own, or that of the container screen it
// is a child of (lists are QObject children of their container).
platform::ui::NavigationController* hostNavigation(platform::ui::ViewController* screen);

// Pushes `next` (animated) on the stack that holds `screen`; `next` is deleted when there
// is none.
void pushFrom(platform::ui::ViewController* screen, platform::ui::ViewController* next);

// Makes `order` (a single order) the current task in OrderDetailHelper, in `state`.
void takeAsCurrentTask(const InOrderDetailModel& order, qint64 state);

// The grey of the list backgrounds, RGB (232, 234, 235).
inline constexpr int kListGrey[3] = {232, 234, 235};

}  // namespace lists
