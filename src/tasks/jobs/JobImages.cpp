#include "tasks/jobs/JobImages.h"

#include <QtCore/qglobal.h>
#include <mutex>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initJobResources() {
    Q_INIT_RESOURCE(jobs);
    Q_INIT_RESOURCE(home);
}

namespace jobs {

void loadJobImages() {
    static std::once_flag once;
    std::call_once(once, initJobResources);
}

}  // namespace jobs
