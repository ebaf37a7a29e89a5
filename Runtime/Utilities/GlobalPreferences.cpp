/*
 * Routes string and boolean preferences to whichever store is installed, falling back to a
 * built-in one. The boolean helpers go through the string helpers, so a flag is kept as a string
 * entry.
 */
#include "Runtime/Utilities/GlobalPreferences.h"

#include <algorithm>

#include "Runtime/Utilities/InMemoryPreferencesStore.h"

namespace
{
// Function-local so that it exists whenever a static initialiser elsewhere asks for it.
InMemoryPreferencesStore& DefaultStore()
{
    static InMemoryPreferencesStore store;
    return store;
}

// Borrowed, not owned; null selects DefaultStore().
GlobalPreferencesStore* s_Store = nullptr;
}

std::string PlayerPreferenceKey(const std::string& key)
{
    std::string stored = key;
    std::replace(stored.begin(), stored.end(), '@', '_');
    return stored;
}

GlobalPreferencesStore& GetGlobalPreferencesStore()
{
    return s_Store != nullptr ? *s_Store : DefaultStore();
}

void SetGlobalPreferencesStore(GlobalPreferencesStore* store)
{
    // Only the pointer changes: values written to the previous store are not carried over.
    s_Store = store;
}

std::string GetGlobalPreference(const std::string& key)
{
    return GetGlobalPreferencesStore().GetString(key);
}

void SetGlobalPreference(const std::string& key, const std::string& value)
{
    GetGlobalPreferencesStore().SetString(key, value);
}

bool GetGlobalBoolPreference(const std::string& key, bool defaultValue)
{
    // An absent key or another kind gives an empty string, which matches neither word, as does
    // "Yes".
    const std::string value = GetGlobalPreference(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetGlobalBoolPreference(const std::string& key, bool value)
{
    SetGlobalPreference(key, value ? "yes" : "no");
}
