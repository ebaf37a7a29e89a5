#pragma once

#include <map>
#include <string>

#include "Runtime/Utilities/GlobalPreferences.h"

// A global preferences store that lives in memory only: the default before the platform's
// player preferences are installed, and the store of tests. One thread at a time.
class InMemoryPreferencesStore : public GlobalPreferencesStore
{
public:
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;

    bool HasKey(const std::string& key) const { return m_Values.count(key) != 0; }
    void Clear() { m_Values.clear(); }

private:
    std::map<std::string, std::string> m_Values;
};
