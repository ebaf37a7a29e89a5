/*
 * Keeps typed preferences in a map and tracks whether anything changed since the last sync. The
 * typed getters share Find, which checks the kind, and the setters share Store, which skips writes
 * that change nothing. Both convert the key first, so reads and writes meet at the same entry.
 */
#include "Runtime/Utilities/InMemoryPreferencesStore.h"

#include <cstring>

// Written again as UserDefaultsValue::operator== (Host/UserDefaults/UserDefaultsValue.cpp): the
// host layer includes no engine header and the engine's utilities sit below the host.
bool PreferenceValue::operator==(const PreferenceValue& other) const
{
    // Only the field that belongs to the kind is compared below, so the kinds must match first.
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

// The result points into the map, so it must not be used after its entry is deleted; the getters
// copy the value out at once.
const PreferenceValue* InMemoryPreferencesStore::Find(const std::string& key, PreferenceValue::Kind kind) const
{
    const auto found = m_Values.find(PlayerPreferenceKey(key));
    return found != m_Values.end() && found->second.kind == kind ? &found->second : nullptr;
}

bool InMemoryPreferencesStore::TryGetString(const std::string& key, std::string& out)
{
    const PreferenceValue* value = Find(key, PreferenceValue::kString);
    if (value != nullptr)
        out = value->stringValue;
    return value != nullptr;
}

bool InMemoryPreferencesStore::TryGetInt(const std::string& key, int32_t& out)
{
    const PreferenceValue* value = Find(key, PreferenceValue::kInt);
    if (value != nullptr)
        out = value->intValue;
    return value != nullptr;
}

bool InMemoryPreferencesStore::TryGetFloat(const std::string& key, float& out)
{
    const PreferenceValue* value = Find(key, PreferenceValue::kFloat);
    if (value != nullptr)
        out = value->floatValue;
    return value != nullptr;
}

void InMemoryPreferencesStore::Store(const std::string& key, const PreferenceValue& value)
{
    const std::string stored = PlayerPreferenceKey(key);
    auto found = m_Values.find(stored);
    // Storing an equal value leaves the changed mark as it was; int 1 over float 1.0 still counts
    // as a change, since the kinds differ.
    if (found != m_Values.end() && found->second == value)
        return;
    // The whole entry is replaced, kind included, so nothing of an earlier kind remains.
    m_Values[stored] = value;
    m_Changed = true;
}

void InMemoryPreferencesStore::SetString(const std::string& key, const std::string& value)
{
    PreferenceValue entry;
    entry.kind = PreferenceValue::kString;
    entry.stringValue = value;
    Store(key, entry);
}

void InMemoryPreferencesStore::SetInt(const std::string& key, int32_t value)
{
    PreferenceValue entry;
    entry.kind = PreferenceValue::kInt;
    entry.intValue = value;
    Store(key, entry);
}

void InMemoryPreferencesStore::SetFloat(const std::string& key, float value)
{
    PreferenceValue entry;
    entry.kind = PreferenceValue::kFloat;
    entry.floatValue = value;
    Store(key, entry);
}

void InMemoryPreferencesStore::DeleteKey(const std::string& key)
{
    // Erase returns how many entries went, so deleting an absent key marks nothing.
    if (m_Values.erase(PlayerPreferenceKey(key)) != 0)
        m_Changed = true;
}

void InMemoryPreferencesStore::DeleteAll()
{
    // Tested before the clear, since afterwards the map would always look empty.
    if (!m_Values.empty())
        m_Changed = true;
    m_Values.clear();
}

bool InMemoryPreferencesStore::Sync()
{
    m_Changed = false;
    return true;
}
