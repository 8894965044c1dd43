#include "app/program.h"
#include "platform/posix/posix_paths.h"
#include "watch/watch_tick.h"
