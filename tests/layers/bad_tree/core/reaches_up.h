// A macro that runs on: its lines still count.
// clang-format off
#define TWO \
    2
// clang-format on
#include "stores/formats.h"
