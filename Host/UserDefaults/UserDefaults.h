#pragma once

#include <string>

#include "Runtime/Utilities/InMemoryPreferencesStore.h"

// The lasting player preferences store: the table of InMemoryPreferencesStore, loaded from one
// file when made and written back by Sync when changed.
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
class UserDefaultsStore : public InMemoryPreferencesStore
{
public:
    explicit UserDefaultsStore(const std::string& path);

    // Writes the table when it changed since loading or the last Sync. False (logged, the
    // changes kept for the next Sync) when the file could not be written.
    bool Sync() override;

    const std::string& GetPath() const { return m_Path; }

    // "$XDG_CONFIG_HOME/zoriv3o/prefs", "$HOME/.config/zoriv3o/prefs" without it; empty when
    // neither is set.
    static std::string DefaultPath();

private:
    void Load();

    std::string m_Path;
};
