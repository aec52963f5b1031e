#include "dispatch/lists/ListSupport.h"

#include "platform/settings/Settings.h"
#include "platform/ui/NavigationController.h"

namespace lists {

platform::ui::NavigationController* hostNavigation(platform::ui::ViewController* screen) {
    for (QObject* o = screen; o; o = o->parent()) {
        if (auto* vc = qobject_cast<platform::ui::ViewController*>(o)) {
            if (auto* nav = qobject_cast<platform::ui::NavigationController*>(vc)) return nav;
            if (auto* nav = vc->navigationController()) return nav;
        }
    }
    return nullptr;
}

void pushFrom(platform::ui::ViewController* screen, platform::ui::ViewController* next) {
    if (auto* nav = hostNavigation(screen)) {
        nav->pushViewController(next, true);
        return;
    }
    delete next;
}

QString apiUrl(const QString& pathAndQuery) {
    return platform::Settings::shared().apiBase() + pathAndQuery;
}

}  // namespace lists
