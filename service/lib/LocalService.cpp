#include "LocalService.h"
