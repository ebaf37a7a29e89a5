#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Utilities/GlobalPreferences.h"

// One stored preference: its kind and value.
struct PreferenceValue
{
    // The kinds as the preferences file names them.
    enum Kind : char
    {
        kInt = 'i',
        kFloat = 'f',
        kString = 's',
    };

    Kind kind = kString;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;

    bool operator==(const PreferenceValue& other) const;
};

typedef std::map<std::string, PreferenceValue> PreferenceEntries;

// A global preferences store that lives in memory only: the default before the platform's
// player preferences are installed, and the store of tests. Keys are kept as PlayerPreferenceKey
// makes them, as the lasting store keeps them. Every change marks the store changed until the
// next Sync. One thread at a time.
class InMemoryPreferencesStore : public GlobalPreferencesStore
{
public:
    bool TryGetString(const std::string& key, std::string& out) override;
    bool TryGetInt(const std::string& key, int32_t& out) override;
    bool TryGetFloat(const std::string& key, float& out) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) override { return m_Values.count(PlayerPreferenceKey(key)) != 0; }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // Nothing lasts beyond the process: only forgets the changed mark.
    bool Sync() override;

    void Clear() { DeleteAll(); }
    // By stored key.
    const PreferenceEntries& GetEntries() const { return m_Values; }
    bool IsChanged() const { return m_Changed; }

private:
    const PreferenceValue* Find(const std::string& key, PreferenceValue::Kind kind) const;
    void Store(const std::string& key, const PreferenceValue& value);

    PreferenceEntries m_Values;
    bool m_Changed = false;
};
