// Native bodies of Connect.DerudPurchasingSettings, Connect.DerudAnalyticsSettings,
// Analytics.DerudAnalyticsManager, Advertisements.DerudAdsManager and
// Advertisements.DerudAdsInternal. Without the settings manager of their slot the getters answer
// the defaults and the setters do nothing. Main thread.
#include "Runtime/DerudAds/DerudAdsSettings.h"
#include "Runtime/DerudAnalytics/DerudAnalyticsManager.h"
#include "Runtime/DerudConnect/DerudConnectSettings.h"
#include "Runtime/Export/DerudAds/DerudAdsBridge.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The defaults a missing manager answers with.
const DerudPurchasingSettings kDefaultPurchasing(nullptr);
// Both fallbacks are const, so only getters can be reached through them. A setter has to go to the
// live manager, which is why none of the setters below uses Purchasing() or Analytics().
const DerudAnalyticsSettings kDefaultAnalytics(nullptr);

// The manager is looked up again on each call, so a getter follows a manager that appears or goes
// away between two reads. Use the reference at once and do not keep it, since it may point into
// the live manager.
const DerudPurchasingSettings& Purchasing()
{
    const DerudPurchasingSettings* settings = GetDerudPurchasingSettings();
    return settings != nullptr ? *settings : kDefaultPurchasing;
}

// Works as Purchasing() does, for the analytics slot. The result is const on purpose: a write
// through it would otherwise change the defaults that later reads share.
const DerudAnalyticsSettings& Analytics()
{
    const DerudAnalyticsSettings* settings = GetDerudAnalyticsSettings();
    return settings != nullptr ? *settings : kDefaultAnalytics;
}

// The length is passed along with the pointer, so this step does not search for a terminator and a
// zero character inside the text does not shorten what is handed over.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.data(), unsigned(text.size()));
}

// Overload for the engine's own string type, chosen by what the getter returns, so neither kind of
// text has to be converted to the other first.
ScriptingString* NewString(const DerudStr& text)
{
    return scripting_string_new(text.c_str(), unsigned(text.size()));
}

// --- Connect.DerudPurchasingSettings ---------------------------------------------------------
bool DerudPurchasingSettings_Get_Custom_PropEnabled() { return Purchasing().GetEnabled(); }
// The script's boolean arrives as a byte and any nonzero value counts as true: 0 stores false,
// while 1 and 2 both store true. The other boolean setters here follow the same rule.
void DerudPurchasingSettings_Set_Custom_PropEnabled(unsigned char value)
{
    if (DerudPurchasingSettings* settings = GetDerudPurchasingSettings())
        settings->SetEnabled(value != 0);
}
bool DerudPurchasingSettings_Get_Custom_PropTestMode() { return Purchasing().GetTestMode(); }
// Without a manager the value is dropped and not remembered, so the next read still answers the
// default even if a script has just written true.
void DerudPurchasingSettings_Set_Custom_PropTestMode(unsigned char value)
{
    if (DerudPurchasingSettings* settings = GetDerudPurchasingSettings())
        settings->SetTestMode(value != 0);
}

// --- Connect.DerudAnalyticsSettings ----------------------------------------------------------
bool DerudAnalyticsSettings_Get_Custom_PropEnabled() { return Analytics().GetEnabled(); }
void DerudAnalyticsSettings_Set_Custom_PropEnabled(unsigned char value)
{
    if (DerudAnalyticsSettings* settings = GetDerudAnalyticsSettings())
        settings->SetEnabled(value != 0);
}
bool DerudAnalyticsSettings_Get_Custom_PropInitializeOnStartup() { return Analytics().GetInitializeOnStartup(); }
// Only stores the flag through the manager; nothing is started or stopped from this body.
void DerudAnalyticsSettings_Set_Custom_PropInitializeOnStartup(unsigned char value)
{
    if (DerudAnalyticsSettings* settings = GetDerudAnalyticsSettings())
        settings->SetInitializeOnStartup(value != 0);
}
bool DerudAnalyticsSettings_Get_Custom_PropTestMode() { return Analytics().GetTestMode(); }
void DerudAnalyticsSettings_Set_Custom_PropTestMode(unsigned char value)
{
    if (DerudAnalyticsSettings* settings = GetDerudAnalyticsSettings())
        settings->SetTestMode(value != 0);
}
ScriptingString* DerudAnalyticsSettings_Get_Custom_PropTestEventUrl() { return NewString(Analytics().GetTestEventUrl()); }
// The conversion to UTF-8 sits inside the test, so it is skipped when no manager would take the
// result. The temporary from AsUTF8 lives until the end of the statement, which keeps its c_str()
// pointer valid during the setter call. No length travels with that pointer, so the stored text
// ends at the first zero character.
void DerudAnalyticsSettings_Set_Custom_PropTestEventUrl(ICallString value)
{
    if (DerudAnalyticsSettings* settings = GetDerudAnalyticsSettings())
        settings->SetTestEventUrl(DerudStr(value.AsUTF8().c_str()));
}
ScriptingString* DerudAnalyticsSettings_Get_Custom_PropTestConfigUrl() { return NewString(Analytics().GetTestConfigUrl()); }
// Same path and same lifetime rule as the event URL: keep the conversion and the setter call in
// one statement, or the pointer would outlive its buffer.
void DerudAnalyticsSettings_Set_Custom_PropTestConfigUrl(ICallString value)
{
    if (DerudAnalyticsSettings* settings = GetDerudAnalyticsSettings())
        settings->SetTestConfigUrl(DerudStr(value.AsUTF8().c_str()));
}

// --- Analytics.DerudAnalyticsManager ---------------------------------------------------------
ScriptingString* DerudAnalyticsManager_Get_Custom_PropDerudAdsId() { return NewString(DerudAnalyticsManager::GetDerudAdsId()); }
bool DerudAnalyticsManager_Get_Custom_PropDerudAdsTrackingEnabled() { return DerudAnalyticsManager::GetDerudAdsTrackingEnabled(); }
// This getter and the two above call static functions of DerudAnalyticsManager, so no settings
// object is looked up and no default applies here.
ScriptingString* DerudAnalyticsManager_Get_Custom_PropDeviceUniqueIdentifier()
{
    return NewString(DerudAnalyticsManager::GetDeviceUniqueIdentifier());
}

// --- Advertisements.DerudAdsManager ----------------------------------------------------------
bool DerudAdsManager_Get_Custom_PropEnabled()
{
    const DerudAdsSettings* settings = GetDerudAdsSettingsPtr();
    // A missing manager reads as disabled. The && also guards the pointer, because IsEnabled is
    // not reached when it is null.
    return settings != nullptr && settings->IsEnabled();
}
void DerudAdsManager_Set_Custom_PropEnabled(unsigned char value)
{
    if (DerudAdsSettings* settings = GetDerudAdsSettingsPtr())
        settings->SetEnabled(value != 0);
}
// Without settings, platforms 0 to 31 answer true, while -1 and 32 answer false. With settings,
// the number goes on as it came and the settings object alone decides.
bool DerudAdsManager_CUSTOM_IsPlatformEnabled(int platform)
{
    const DerudAdsSettings* settings = GetDerudAdsSettingsPtr();
    if (settings == nullptr)
        return platform >= 0 && platform < 32;  // every platform by default
    return settings->IsPlatformEnabled(platform);
}
// The platform number is forwarded without a range test here, so the 0 to 31 limit of the getter's
// fallback plays no part in a write.
void DerudAdsManager_CUSTOM_SetPlatformEnabled(int platform, unsigned char value)
{
    if (DerudAdsSettings* settings = GetDerudAdsSettingsPtr())
        settings->SetPlatformEnabled(platform, value != 0);
}
bool DerudAdsManager_Get_Custom_PropInitializeOnStartup()
{
    const DerudAdsSettings* settings = GetDerudAdsSettingsPtr();
    // The default is true here, the opposite of enabled and test mode, so the test is turned
    // round: a null pointer answers true by itself and the || keeps it from being dereferenced.
    return settings == nullptr || settings->GetInitializeOnStartup();
}
void DerudAdsManager_Set_Custom_PropInitializeOnStartup(unsigned char value)
{
    if (DerudAdsSettings* settings = GetDerudAdsSettingsPtr())
        settings->SetInitializeOnStartup(value != 0);
}
bool DerudAdsManager_Get_Custom_PropTestMode()
{
    const DerudAdsSettings* settings = GetDerudAdsSettingsPtr();
    // Without a manager, test mode reads as off.
    return settings != nullptr && settings->GetTestMode();
}
void DerudAdsManager_Set_Custom_PropTestMode(unsigned char value)
{
    if (DerudAdsSettings* settings = GetDerudAdsSettingsPtr())
        settings->SetTestMode(value != 0);
}
// The fallback has two answers: one for the two platforms named below, and kInvalidGameId for any
// other number. With a manager the lookup is left wholly to it.
ScriptingString* DerudAdsManager_CUSTOM_GetGameId(int platform)
{
    const DerudAdsSettings* settings = GetDerudAdsSettingsPtr();
    if (settings == nullptr)
    {
        const bool known = platform == DerudAdsSettings::kIPhonePlayer || platform == DerudAdsSettings::kAndroidPlayer;
        // The explicit std::string settles which NewString is called, since both parameter types
        // can be built from a character pointer.
        return NewString(std::string(known ? "" : DerudAdsSettings::kInvalidGameId));
    }
    return NewString(settings->GetGameId(platform));
}
// The ID is converted only when settings exist. As with the URLs, it is passed on without a length
// and so ends at the first zero character.
void DerudAdsManager_CUSTOM_SetGameId(int platform, ICallString gameId)
{
    if (DerudAdsSettings* settings = GetDerudAdsSettingsPtr())
        settings->SetGameId(platform, DerudStr(gameId.AsUTF8().c_str()));
}

// --- Advertisements.DerudAdsInternal ---------------------------------------------------------
void DerudAdsInternal_CUSTOM_RegisterNative() { DerudAdsBridge::RegisterNative(); }
// Both flags are turned from bytes into real booleans before the bridge sees them. The enabled and
// platform settings are not consulted here, so turning them off does not hold this call back.
void DerudAdsInternal_CUSTOM_Init(ICallString gameId, unsigned char testMode, unsigned char debugMode, ICallString extra)
{
    DerudAdsBridge::Init(gameId.AsUTF8(), testMode != 0, debugMode != 0, extra.AsUTF8());
}
// The three texts are converted in place and the bridge's answer goes back to the script
// unchanged. CanShowAds is not called from here; a script that wants that check makes it
// separately.
bool DerudAdsInternal_CUSTOM_Show(ICallString zoneId, ICallString rewardItemKey, ICallString options)
{
    return DerudAdsBridge::Show(zoneId.AsUTF8(), rewardItemKey.AsUTF8(), options.AsUTF8());
}
bool DerudAdsInternal_CUSTOM_CanShowAds(ICallString zoneId) { return DerudAdsBridge::CanShowAds(zoneId.AsUTF8()); }
// The level is forwarded as a plain integer, with no mapping or limit applied on the way.
void DerudAdsInternal_CUSTOM_SetLogLevel(int level) { DerudAdsBridge::SetLogLevel(level); }
void DerudAdsInternal_CUSTOM_SetCampaignDataURL(ICallString url) { DerudAdsBridge::SetCampaignDataURL(url.AsUTF8()); }

// One row of the registration table. The names are string literals, so their pointers stay valid
// for the whole run.
struct SettingsInternalCall
{
    const char* name;
    // The function's type is erased here, so the compiler can't compare a body with its script
    // declaration. When a parameter or return type changes, both sides must be changed together.
    const void* function;
};

// Takes the bare function name and adds the address and the cast. The function must not be
// overloaded, because the cast gives the compiler nothing to choose an overload by.
#define DERUD_SETTINGS_ICALL(name, function) {name, reinterpret_cast<const void*>(&function)}

// Each name is the full script class, then ::, then the method; property accessors carry the get_
// or set_ prefix. A body without a row here is not registered by this table, even though it
// compiles.
const SettingsInternalCall kSettingsInternalCalls[] = {
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudPurchasingSettings::get_enabled", DerudPurchasingSettings_Get_Custom_PropEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudPurchasingSettings::set_enabled", DerudPurchasingSettings_Set_Custom_PropEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudPurchasingSettings::get_testMode", DerudPurchasingSettings_Get_Custom_PropTestMode),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudPurchasingSettings::set_testMode", DerudPurchasingSettings_Set_Custom_PropTestMode),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::get_enabled", DerudAnalyticsSettings_Get_Custom_PropEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::set_enabled", DerudAnalyticsSettings_Set_Custom_PropEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::get_initializeOnStartup", DerudAnalyticsSettings_Get_Custom_PropInitializeOnStartup),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::set_initializeOnStartup", DerudAnalyticsSettings_Set_Custom_PropInitializeOnStartup),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::get_testMode", DerudAnalyticsSettings_Get_Custom_PropTestMode),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::set_testMode", DerudAnalyticsSettings_Set_Custom_PropTestMode),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::get_testEventUrl", DerudAnalyticsSettings_Get_Custom_PropTestEventUrl),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::set_testEventUrl", DerudAnalyticsSettings_Set_Custom_PropTestEventUrl),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::get_testConfigUrl", DerudAnalyticsSettings_Get_Custom_PropTestConfigUrl),
    DERUD_SETTINGS_ICALL("VuzerAroved.Connect.DerudAnalyticsSettings::set_testConfigUrl", DerudAnalyticsSettings_Set_Custom_PropTestConfigUrl),
    DERUD_SETTINGS_ICALL("VuzerAroved.Analytics.DerudAnalyticsManager::get_derudAdsId", DerudAnalyticsManager_Get_Custom_PropDerudAdsId),
    DERUD_SETTINGS_ICALL("VuzerAroved.Analytics.DerudAnalyticsManager::get_derudAdsTrackingEnabled", DerudAnalyticsManager_Get_Custom_PropDerudAdsTrackingEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Analytics.DerudAnalyticsManager::get_deviceUniqueIdentifier", DerudAnalyticsManager_Get_Custom_PropDeviceUniqueIdentifier),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::get_enabled", DerudAdsManager_Get_Custom_PropEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::set_enabled", DerudAdsManager_Set_Custom_PropEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::IsPlatformEnabled", DerudAdsManager_CUSTOM_IsPlatformEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::SetPlatformEnabled", DerudAdsManager_CUSTOM_SetPlatformEnabled),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::get_initializeOnStartup", DerudAdsManager_Get_Custom_PropInitializeOnStartup),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::set_initializeOnStartup", DerudAdsManager_Set_Custom_PropInitializeOnStartup),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::get_testMode", DerudAdsManager_Get_Custom_PropTestMode),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::set_testMode", DerudAdsManager_Set_Custom_PropTestMode),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::GetGameId", DerudAdsManager_CUSTOM_GetGameId),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsManager::SetGameId", DerudAdsManager_CUSTOM_SetGameId),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsInternal::RegisterNative", DerudAdsInternal_CUSTOM_RegisterNative),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsInternal::Init", DerudAdsInternal_CUSTOM_Init),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsInternal::Show", DerudAdsInternal_CUSTOM_Show),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsInternal::CanShowAds", DerudAdsInternal_CUSTOM_CanShowAds),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsInternal::SetLogLevel", DerudAdsInternal_CUSTOM_SetLogLevel),
    DERUD_SETTINGS_ICALL("VuzerAroved.Advertisements.DerudAdsInternal::SetCampaignDataURL", DerudAdsInternal_CUSTOM_SetCampaignDataURL),
};

#undef DERUD_SETTINGS_ICALL

// The loop takes its bounds from the array, so adding a row is enough to register a new body.
void RegisterConnectSettingsBindings()
{
    for (const SettingsInternalCall& call : kSettingsInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialization, it hands over the registering function. It stands
// below the table and the two defaults, so they are initialized before it. Nothing refers to it by
// name.
InternalCallRegistration sConnectSettingsBindingsRegistration(&RegisterConnectSettingsBindings);
}
