#include "Host/UserDefaults/UserDefaultsValue.h"

#include <cstring>

// Written again as PreferenceValue::operator== (Runtime/Utilities/InMemoryPreferencesStore.cpp):
// the host layer includes no engine header and the engine's utilities sit below the host.
bool UserDefaultsValue::operator==(const UserDefaultsValue& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind)
    {
        case kInt:
            return intValue == other.intValue;
        case kFloat:
            // Bit for bit: a NaN stored again is no change, and 0.0 is not -0.0.
            return std::memcmp(&floatValue, &other.floatValue, sizeof(float)) == 0;
        case kString:
            return stringValue == other.stringValue;
    }
    return false;
}
