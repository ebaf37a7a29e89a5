#pragma once

#include <cstdint>
#include <string>

// The player preferences store: typed values (32-bit integers, floats, strings) by key, behind
// one interface so that this layer does not depend on the host. Engine-wide settings keep their
// strings here too, and the script class PlayerPrefs reads and writes it.
//
// The platform layer installs its lasting backend at start-up with SetGlobalPreferencesStore;
// until then (and in tests) an in-memory store serves, which keeps values for the life of the
// process only.
//
// A key holds one value of one kind: setting another kind replaces it, and a typed read of a
// key holding another kind answers as for an absent key (GetInt of a string gives the default).
//
// Threading: main thread, like the player preferences themselves.
class GlobalPreferencesStore
{
public:
    virtual ~GlobalPreferencesStore() {}

    // False (out unchanged) when the key is absent or holds another kind.
    virtual bool TryGetString(const std::string& key, std::string& out) = 0;
    virtual bool TryGetInt(const std::string& key, int32_t& out) = 0;
    virtual bool TryGetFloat(const std::string& key, float& out) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Makes the changes since the last sync last; true when they are (or there were none).
    virtual bool Sync() = 0;

    // The stored string, or empty when the key is absent (or holds no string).
    std::string GetString(const std::string& key)
    {
        std::string value;
        TryGetString(key, value);
        return value;
    }
};

// The key a store keeps a preference under: every "@" becomes "_", so keys that differ only there
// name one preference. Every store applies it on every operation.
std::string PlayerPreferenceKey(const std::string& key);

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
