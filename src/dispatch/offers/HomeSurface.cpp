/*
 * Shows or hides home-screen widgets at alpha 1 or 0, and skips any widget whose watched pointer
 * is null.
 */
#include "dispatch/offers/HomeSurface.h"

#include "platform/ui/View.h"

namespace offers {

void HomeSurface::setStopAndListShown(bool shown) const {
    // The cast gives the brace list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(stopWorkButton.data()), stopWorkImageView.data(),
                       ListButton.data(), ListImageView.data()}) {
        if (w) platform::ui::setAlpha(w, shown ? 1.0 : 0.0);
    }
}

void HomeSurface::setBadgeShown(bool shown) const {
    if (listRemindLabel) platform::ui::setAlpha(listRemindLabel, shown ? 1.0 : 0.0);
}

}  // namespace offers
