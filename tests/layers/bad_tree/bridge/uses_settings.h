#include "core/text.h"
#include "settings/options.h"
