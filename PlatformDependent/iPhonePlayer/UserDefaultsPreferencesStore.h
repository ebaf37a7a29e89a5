#pragma once

#include <cstdint>
#include <string>

#include "Host/UserDefaults/UserDefaults.h"
#include "Runtime/Utilities/GlobalPreferences.h"

// The engine's lasting preferences store: the engine's preferences interface over the host's
// preferences file (UserDefaultsStore), which knows nothing of the engine. Every call goes
// straight to the host store, under the key PlayerPreferenceKey makes, so kinds, the changed
// mark, the file and its messages are the host's. The player makes one at start-up and installs it with SetGlobalPreferencesStore.
//
// Main thread, like every preferences store.
class UserDefaultsPreferencesStore : public GlobalPreferencesStore
{
public:
    // Loads the file at `path` (see UserDefaultsStore).
    explicit UserDefaultsPreferencesStore(const std::string& path) : m_Store(path) {}

    bool TryGetString(const std::string& key, std::string& out) override { return m_Store.TryGetString(PlayerPreferenceKey(key), out); }
    bool TryGetInt(const std::string& key, int32_t& out) override { return m_Store.TryGetInt(PlayerPreferenceKey(key), out); }
    bool TryGetFloat(const std::string& key, float& out) override { return m_Store.TryGetFloat(PlayerPreferenceKey(key), out); }
    void SetString(const std::string& key, const std::string& value) override { m_Store.SetString(PlayerPreferenceKey(key), value); }
    void SetInt(const std::string& key, int32_t value) override { m_Store.SetInt(PlayerPreferenceKey(key), value); }
    void SetFloat(const std::string& key, float value) override { m_Store.SetFloat(PlayerPreferenceKey(key), value); }
    bool HasKey(const std::string& key) override { return m_Store.HasKey(PlayerPreferenceKey(key)); }
    void DeleteKey(const std::string& key) override { m_Store.DeleteKey(PlayerPreferenceKey(key)); }
    void DeleteAll() override { m_Store.DeleteAll(); }
    bool Sync() override { return m_Store.Sync(); }

    const UserDefaultsStore& GetHostStore() const { return m_Store; }

private:
    UserDefaultsStore m_Store;
};
