#include "platform/app/NameLookups.h"

#include <cstdlib>

namespace platform {

void configureNameLookups() {
    // The C library reads it when a thread first looks a name up, on top of resolv.conf.
    setenv("RES_OPTIONS", "timeout:2 attempts:2", 0);
}

}  // namespace platform
