/*
 * Keeps the one manager pointer, falling back to a static default whose starts fail.
 */
#include "Host/Location/LocationManager.h"

namespace host
{
namespace
{
LocationManager* s_Manager = nullptr;
}

LocationManager& GetLocationManager()
{
    static LocationManager none;
    return s_Manager ? *s_Manager : none;
}

void SetLocationManager(LocationManager* manager) { s_Manager = manager; }
}
