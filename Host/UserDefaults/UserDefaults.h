#pragma once

#include <cstdint>
#include <string>

#include "Host/UserDefaults/UserDefaultsValue.h"

// The lasting player preferences store: a table of typed entries, loaded from one file when
// made and written back by Sync when changed. The engine reaches it through its preferences
// interface, which the platform layer implements over this store.
//
// A key holds one value of one kind: setting another kind replaces it, and a typed read of a
// key holding another kind answers as for an absent key. Every change (storing a value equal
// to the one held is none) marks the store changed until the next successful Sync.
//
// Writing: the whole table goes to "<path>.tmp" (created with the folder when missing), which
// is synced, renamed over the file, and the folder is synced; a process stopped at any point
// leaves the old file or the new one whole, never a mix.
//
// A file that is truncated, foreign, of another version, with lengths past its end or a bad
// checksum is logged ("PlayerPrefs: <path> is damaged (<reason>); starting empty, kept as
// <path>.damaged"), moved aside to "<path>.damaged" rather than overwritten, and the store
// starts empty. A missing file is an empty store, silently.
//
// Main thread, like every preferences store.
class UserDefaultsStore
{
public:
    explicit UserDefaultsStore(const std::string& path);

    // False (out unchanged) when the key is absent or holds another kind.
    bool TryGetString(const std::string& key, std::string& out) const;
    bool TryGetInt(const std::string& key, int32_t& out) const;
    bool TryGetFloat(const std::string& key, float& out) const;
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const { return m_Entries.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the table when it changed since loading or the last Sync. False (logged, the
    // changes kept for the next Sync) when the file could not be written.
    bool Sync();

    const UserDefaultsEntries& GetEntries() const { return m_Entries; }
    bool IsChanged() const { return m_Changed; }
    const std::string& GetPath() const { return m_Path; }

    // "$XDG_CONFIG_HOME/zoriv3o/prefs", "$HOME/.config/zoriv3o/prefs" without it; empty when
    // neither is set.
    static std::string DefaultPath();

private:
    void Load();
    const UserDefaultsValue* Find(const std::string& key, UserDefaultsValue::Kind kind) const;
    void Store(const std::string& key, const UserDefaultsValue& value);

    std::string m_Path;
    UserDefaultsEntries m_Entries;
    bool m_Changed = false;
};
