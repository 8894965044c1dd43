#include <QString>

#include "app/save_flow.h"
#include "bridge/bridge_client.h"
