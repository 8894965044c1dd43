// #include "stores/formats.h" is only a comment here.
#include <string>

#include "settings/options.h"
