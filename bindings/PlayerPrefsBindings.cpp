// Native bodies of the script class PlayerPrefs over the global preferences store (the lasting
// file store once the platform layer installed it). Main thread only (script code).
//
// A null key is the empty key, and a null string value stores the empty string: the store takes
// byte strings and script code gets no exception the setters do not document.

#include <string>

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Utilities/GlobalPreferences.h"

namespace
{
std::string Key(ICallString key)
{
    return key.IsNull() ? std::string() : key.AsUTF8();
}

// The store keeps values in memory until Save, so a set never fails here.
bool PlayerPrefs_CUSTOM_TrySetInt(ICallString key, int value)
{
    GetGlobalPreferencesStore().SetInt(Key(key), value);
    return true;
}

bool PlayerPrefs_CUSTOM_TrySetFloat(ICallString key, float value)
{
    GetGlobalPreferencesStore().SetFloat(Key(key), value);
    return true;
}

bool PlayerPrefs_CUSTOM_TrySetSetString(ICallString key, ICallString value)
{
    GetGlobalPreferencesStore().SetString(Key(key), Key(value));
    return true;
}

int PlayerPrefs_CUSTOM_GetInt(ICallString key, int defaultValue)
{
    int32_t value = defaultValue;
    GetGlobalPreferencesStore().TryGetInt(Key(key), value);
    return value;
}

float PlayerPrefs_CUSTOM_GetFloat(ICallString key, float defaultValue)
{
    float value = defaultValue;
    GetGlobalPreferencesStore().TryGetFloat(Key(key), value);
    return value;
}

// The default string object itself when the key holds no string (null stays null).
ScriptingString* PlayerPrefs_CUSTOM_GetString(ICallString key, ICallString defaultValue)
{
    std::string value;
    if (!GetGlobalPreferencesStore().TryGetString(Key(key), value))
        return defaultValue.GetScriptingString();
    return scripting_string_new(value.c_str(), (unsigned)value.size());
}

bool PlayerPrefs_CUSTOM_HasKey(ICallString key)
{
    return GetGlobalPreferencesStore().HasKey(Key(key));
}

void PlayerPrefs_CUSTOM_DeleteKey(ICallString key)
{
    GetGlobalPreferencesStore().DeleteKey(Key(key));
}

void PlayerPrefs_CUSTOM_DeleteAll()
{
    GetGlobalPreferencesStore().DeleteAll();
}

// A failed write is logged by the store, which keeps the changes for the next Save.
void PlayerPrefs_CUSTOM_Save()
{
    GetGlobalPreferencesStore().Sync();
}

void RegisterPlayerPrefsBindings()
{
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::TrySetInt", (const void*)&PlayerPrefs_CUSTOM_TrySetInt);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::TrySetFloat", (const void*)&PlayerPrefs_CUSTOM_TrySetFloat);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::TrySetSetString", (const void*)&PlayerPrefs_CUSTOM_TrySetSetString);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::GetInt", (const void*)&PlayerPrefs_CUSTOM_GetInt);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::GetFloat", (const void*)&PlayerPrefs_CUSTOM_GetFloat);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::GetString", (const void*)&PlayerPrefs_CUSTOM_GetString);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::HasKey", (const void*)&PlayerPrefs_CUSTOM_HasKey);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::DeleteKey", (const void*)&PlayerPrefs_CUSTOM_DeleteKey);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::DeleteAll", (const void*)&PlayerPrefs_CUSTOM_DeleteAll);
    scripting_add_internal_call("VuzerAroved.PlayerPrefs::Save", (const void*)&PlayerPrefs_CUSTOM_Save);
}

InternalCallRegistration sPlayerPrefsBindingsRegistration(&RegisterPlayerPrefsBindings);
}
