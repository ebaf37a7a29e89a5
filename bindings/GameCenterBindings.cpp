// Native bodies of GameCenterPlatform and GcLeaderboard over the engine's Game Center layer
// (External/GameKit). Without the framework every request answers at once through the layer's
// results (failed, empty), as a device without Game Center. Main thread.
#include "bindings/GameCenterBindings.h"

#include <string>
#include <vector>

#include "External/GameKit/GameCenter.h"
#include "External/GameKit/GameCenterAchievements.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using GameCenter::GcLocalUser;

// The native leaderboard a script GcLeaderboard owns, with the weak handle its results are
// addressed to (the script object may move; the handle follows it).
struct ScriptLeaderboard
{
    GameCenter::GcLeaderboard leaderboard;
    ScriptingGCHandle self = 0;

    ~ScriptLeaderboard()
    {
        if (self != 0)
            scripting_gchandle_free(self);
    }
};


namespace
{
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), unsigned(text.size()));
}

std::vector<std::string> Strings(ScriptingArray* array)
{
    std::vector<std::string> strings;
    if (array == nullptr)
        return strings;
    for (uintptr_t i = 0; i < scripting_array_length(array); ++i)
    {
        ScriptingString* text = *static_cast<ScriptingString**>(scripting_array_element_ptr(array, int(i), sizeof(ScriptingString*)));
        strings.push_back(text != nullptr ? scripting_cpp_string_for(text) : std::string());
    }
    return strings;
}

void DisposeLeaderboard(ICallLeaderboard self)
{
    ScriptLeaderboard* owned = self.GetPtr();
    if (owned == nullptr)
        return;
    self.SetPtr(nullptr);
    delete owned;
}

// A fresh native leaderboard in the instance, replacing (and deleting) one an earlier load made.
ScriptLeaderboard* NewLeaderboard(ICallLeaderboard self)
{
    if (self.GetScriptingObject() == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return nullptr;
    }
    DisposeLeaderboard(self);
    ScriptLeaderboard* owned = new ScriptLeaderboard();
    self.SetPtr(owned);
    if (self.GetPtr() != owned)
    {
        delete owned;  // the class has no field to own it in
        return nullptr;
    }
    owned->self = scripting_gchandle_new_weak(self.GetScriptingObject());
    return owned;
}
}

// ---- GameCenterPlatform ---------------------------------------------------------------------

void GameCenterPlatform_CUSTOM_Internal_Authenticate()
{
    GcLocalUser::GetInstance().Authenticate();
}

bool GameCenterPlatform_CUSTOM_Internal_Authenticated()
{
    return GcLocalUser::GetInstance().GetAuthenticated();
}

ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserName()
{
    return NewString(GcLocalUser::GetInstance().GetUserName());
}

ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserID()
{
    return NewString(GcLocalUser::GetInstance().GetUserID());
}

bool GameCenterPlatform_CUSTOM_Internal_Underage()
{
    return GcLocalUser::GetInstance().GetIsUnderage();
}

// Null while the user has no photo (the placeholder has no pixels); else a new texture of it.
ScriptingObject* GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    const GameCenter::GcImage image = GcLocalUser::GetInstance().GetUserImage();
    const host::GKImage& photo = image.pixels;
    if (!photo || photo->Empty() || photo->rgba.size() < size_t(photo->width) * size_t(photo->height) * 4)
        return nullptr;
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    if (!texture->InitTexture(photo->width, photo->height, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetPixels32(0, reinterpret_cast<const ColorRGBA32*>(photo->rgba.data()), photo->width * photo->height);
    texture->Apply(false, false);
    return Scripting::ScriptingWrapperFor(texture);
}

void GameCenterPlatform_CUSTOM_Internal_LoadFriends()
{
    GcLocalUser::GetInstance().LoadFriends();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
{
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
{
    GameCenter::GcAchievement::LoadAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ICallString id, double progress)
{
    GameCenter::GcAchievement::ReportProgress(id.AsUTF8(), progress);
}

void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ICallString leaderboardID)
{
    GameCenter::GcScore::ReportScore(score, leaderboardID.AsUTF8());
}

void GameCenterPlatform_CUSTOM_Internal_LoadScores(ICallString leaderboardID)
{
    GameCenter::GcScore::LoadScores(leaderboardID.AsUTF8());
}

void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
{
    GameCenter::GcAchievementDescription::ShowAchievementsUI();
}

void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
{
    GameCenter::GcLeaderboard::ShowLeaderboardUI();
}

void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArray* userIDs)
{
    GcLocalUser::GetInstance().LoadUsers(Strings(userIDs));
}

void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    GameCenter::GcAchievement::ResetAllAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(bool show)
{
    GameCenter::GcAchievement::ShowDefaultAchievementBanner(show);
}

void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ICallString leaderboardID, int timeScope)
{
    GameCenter::GcLeaderboard::ShowLeaderboardUI(leaderboardID.AsUTF8(), timeScope);
}

// ---- GcLeaderboard --------------------------------------------------------------------------

void GcLeaderboard_CUSTOM_Internal_LoadScores(ICallLeaderboard self, ICallString leaderboardID, int rangeStart, int rangeCount,
                                             int userScope, int timeScope)
{
    ScriptLeaderboard* owned = NewLeaderboard(self);
    if (owned == nullptr)
        return;
    owned->leaderboard.Create();
    owned->leaderboard.RegisterManagedSelf(reinterpret_cast<void*>(uintptr_t(owned->self)));
    owned->leaderboard.LoadScores(leaderboardID.AsUTF8(), rangeStart, rangeCount, userScope, timeScope);
}

// With users: the first ten scores, all users' scope.
void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ICallLeaderboard self, ICallString leaderboardID, int timeScope,
                                                      ScriptingArray* userIDs)
{
    ScriptLeaderboard* owned = NewLeaderboard(self);
    if (owned == nullptr)
        return;
    owned->leaderboard.Create(Strings(userIDs));
    owned->leaderboard.RegisterManagedSelf(reinterpret_cast<void*>(uintptr_t(owned->self)));
    owned->leaderboard.LoadScores(leaderboardID.AsUTF8(), kLeaderboardUsersRangeStart, kLeaderboardUsersRangeCount, 0, timeScope);
}

bool GcLeaderboard_CUSTOM_Loading(ICallLeaderboard self)
{
    ScriptLeaderboard* owned = self.GetPtr();
    return owned != nullptr && owned->leaderboard.Loading();
}

void GcLeaderboard_CUSTOM_Dispose(ICallLeaderboard self)
{
    DisposeLeaderboard(self);
}

namespace
{
struct GameCenterInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_GC_ICALL(name, function) \
    {"VuzerAroved.SocialPlatforms.GameCenter." name, reinterpret_cast<const void*>(&function)}

const GameCenterInternalCall kGameCenterInternalCalls[] = {
    DERUD_GC_ICALL("GameCenterPlatform::Internal_Authenticate", GameCenterPlatform_CUSTOM_Internal_Authenticate),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_Authenticated", GameCenterPlatform_CUSTOM_Internal_Authenticated),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_UserName", GameCenterPlatform_CUSTOM_Internal_UserName),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_UserID", GameCenterPlatform_CUSTOM_Internal_UserID),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_Underage", GameCenterPlatform_CUSTOM_Internal_Underage),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_UserImage", GameCenterPlatform_CUSTOM_Internal_UserImage),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadFriends", GameCenterPlatform_CUSTOM_Internal_LoadFriends),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadAchievementDescriptions", GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadAchievements", GameCenterPlatform_CUSTOM_Internal_LoadAchievements),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ReportProgress", GameCenterPlatform_CUSTOM_Internal_ReportProgress),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ReportScore", GameCenterPlatform_CUSTOM_Internal_ReportScore),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadScores", GameCenterPlatform_CUSTOM_Internal_LoadScores),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ShowAchievementsUI", GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ShowLeaderboardUI", GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_LoadUsers", GameCenterPlatform_CUSTOM_Internal_LoadUsers),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ResetAllAchievements", GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ShowDefaultAchievementBanner", GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner),
    DERUD_GC_ICALL("GameCenterPlatform::Internal_ShowSpecificLeaderboardUI", GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI),
    DERUD_GC_ICALL("GcLeaderboard::Internal_LoadScores", GcLeaderboard_CUSTOM_Internal_LoadScores),
    DERUD_GC_ICALL("GcLeaderboard::Internal_LoadScoresWithUsers", GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers),
    DERUD_GC_ICALL("GcLeaderboard::Loading", GcLeaderboard_CUSTOM_Loading),
    DERUD_GC_ICALL("GcLeaderboard::Dispose", GcLeaderboard_CUSTOM_Dispose),
};

#undef DERUD_GC_ICALL

void RegisterGameCenterBindings()
{
    for (const GameCenterInternalCall& call : kGameCenterInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sGameCenterBindingsRegistration(&RegisterGameCenterBindings);
}
