#pragma once

#include <string>

// Engine-wide settings kept as strings in the player preferences store.
//
// The store sits behind GlobalPreferencesStore so that this layer does not depend on the host:
// the platform layer installs its player-preferences backend at start-up with
// SetGlobalPreferencesStore; until then (and in tests) an in-memory store serves, which keeps
// values for the life of the process only.
//
// Threading: main thread, like the player preferences themselves.
class GlobalPreferencesStore
{
public:
    virtual ~GlobalPreferencesStore() {}
    // The stored string, or empty when the key is absent (or holds no string).
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
};

// The store in use (never null). The caller keeps ownership of a store it installs and must
// keep it alive until another is installed; null brings back the built-in in-memory store.
GlobalPreferencesStore& GetGlobalPreferencesStore();
void SetGlobalPreferencesStore(GlobalPreferencesStore* store);

std::string GetGlobalPreference(const std::string& key);
void SetGlobalPreference(const std::string& key, const std::string& value);
// True for a stored "yes", false for "no" (exact, lowercase); otherwise defaultValue.
bool GetGlobalBoolPreference(const std::string& key, bool defaultValue);
// Stores "yes" or "no".
void SetGlobalBoolPreference(const std::string& key, bool value);
