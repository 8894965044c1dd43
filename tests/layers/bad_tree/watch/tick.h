#include "stores/formats.h"
