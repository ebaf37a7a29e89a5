#include "Runtime/Utilities/InMemoryPreferencesStore.h"

std::string InMemoryPreferencesStore::GetString(const std::string& key)
{
    const auto found = m_Values.find(key);
    return found != m_Values.end() ? found->second : std::string();
}

void InMemoryPreferencesStore::SetString(const std::string& key, const std::string& value)
{
    m_Values[key] = value;
}
