#pragma once

#include <cstdint>

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of VuzerAroved.SocialPlatforms.GameCenter's GameCenterPlatform and
// GcLeaderboard over the engine's Game Center layer. Results come back later through the
// layer's callbacks (on this machine, without the framework, at once and empty or failed). A
// script GcLeaderboard owns its native leaderboard through its first field; Dispose deletes it.
// Registered statically; declared for the tests, which drive them without a script side. Main
// thread.

namespace GameCenter
{
struct GameCenterScriptSink;
}

// Where the layer's results go once the script classes are there: calls of GameCenterPlatform's
// answer members (records and record arrays made in script memory, textures for images) or of
// the GcLeaderboard a result names. Installed with the internal calls.
const GameCenter::GameCenterScriptSink* GameCenterScriptResults();

struct ScriptLeaderboard;
typedef ScriptingObjectWithIntPtrField<ScriptLeaderboard> ICallLeaderboard;

// A leaderboard loaded for given users asks for this range.
constexpr int kLeaderboardUsersRangeStart = 1;
constexpr int kLeaderboardUsersRangeCount = 10;

void GameCenterPlatform_CUSTOM_Internal_Authenticate();
bool GameCenterPlatform_CUSTOM_Internal_Authenticated();
ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserName();
ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserID();
bool GameCenterPlatform_CUSTOM_Internal_Underage();
ScriptingObject* GameCenterPlatform_CUSTOM_Internal_UserImage();
void GameCenterPlatform_CUSTOM_Internal_LoadFriends();
void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions();
void GameCenterPlatform_CUSTOM_Internal_LoadAchievements();
void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ICallString id, double progress);
void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ICallString leaderboardID);
void GameCenterPlatform_CUSTOM_Internal_LoadScores(ICallString leaderboardID);
void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI();
void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI();
void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArray* userIDs);
void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements();
void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(unsigned char show);
void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ICallString leaderboardID, int timeScope);

void GcLeaderboard_CUSTOM_Internal_LoadScores(ICallLeaderboard self, ICallString leaderboardID, int rangeStart, int rangeCount,
                                             int userScope, int timeScope);
void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ICallLeaderboard self, ICallString leaderboardID, int timeScope,
                                                      ScriptingArray* userIDs);
bool GcLeaderboard_CUSTOM_Loading(ICallLeaderboard self);
void GcLeaderboard_CUSTOM_Dispose(ICallLeaderboard self);
