#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "Host/UserDefaults/UserDefaults.h"
#include "Runtime/Utilities/GlobalPreferences.h"

// The engine's lasting preferences store: the engine's preferences interface over the host's
// preferences file (UserDefaultsStore), which knows nothing of the engine. Every call goes
// straight to the host store, so kinds, the changed mark, the file and its messages are the
// host's. The player makes one at start-up and installs it with SetGlobalPreferencesStore.
//
// Main thread, like every preferences store.
class UserDefaultsPreferencesStore : public GlobalPreferencesStore
{
public:
    // Loads the file at `path` (see UserDefaultsStore).
    explicit UserDefaultsPreferencesStore(const std::string& path) : m_Store(path) {}

    bool TryGetString(const std::string& key, std::string& out) override { return m_Store.TryGetString(StoredKey(key), out); }
    bool TryGetInt(const std::string& key, int32_t& out) override { return m_Store.TryGetInt(StoredKey(key), out); }
    bool TryGetFloat(const std::string& key, float& out) override { return m_Store.TryGetFloat(StoredKey(key), out); }
    void SetString(const std::string& key, const std::string& value) override { m_Store.SetString(StoredKey(key), value); }
    void SetInt(const std::string& key, int32_t value) override { m_Store.SetInt(StoredKey(key), value); }
    void SetFloat(const std::string& key, float value) override { m_Store.SetFloat(StoredKey(key), value); }
    bool HasKey(const std::string& key) override { return m_Store.HasKey(StoredKey(key)); }
    void DeleteKey(const std::string& key) override { m_Store.DeleteKey(StoredKey(key)); }
    void DeleteAll() override { m_Store.DeleteAll(); }
    bool Sync() override { return m_Store.Sync(); }

    const UserDefaultsStore& GetHostStore() const { return m_Store; }

    // The key as the file stores it: every "@" becomes "_", so keys that differ only there name
    // one preference.
    static std::string StoredKey(const std::string& key)
    {
        std::string stored = key;
        std::replace(stored.begin(), stored.end(), '@', '_');
        return stored;
    }

private:
    UserDefaultsStore m_Store;
};
