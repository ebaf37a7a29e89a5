#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Host/GameKit/GameKit.h"

// The engine's Game Center layer. Results go to methods of the script class GameCenterPlatform
// (or to a script leaderboard object) by name, always on the main thread: at once when they are
// known on it, otherwise queued in the order they came and delivered by
// ExecuteGameCenterCallbacks (from the player loop), each frame up to and including one
// request's ending member.
//
// Without the framework, or with a class missing, every request answers at once as failed, so
// no script wait is left hanging.
namespace GameCenter
{
// A user's or an achievement's image on its way to a script texture: the pixels, or none for
// the 76 x 76 placeholder (an empty user image).
struct GcImage
{
    int width = 76, height = 76;
    host::GKImage pixels;
};
struct GcUserProfileData
{
    std::string userName, userID;   // null on the script side when the platform gave none
    bool hasUserName = false, hasUserID = false;
    int isFriend = 0;
    GcImage image;
};
struct GcAchievementDescriptionData
{
    std::string identifier, title, achievedDescription, unachievedDescription;
    bool hasImage = false;
    int hidden = 0, points = 0;
};
struct GcAchievementData
{
    std::string identifier;
    double percentCompleted = 0.0;
    int completed = 0, hidden = 0;
    int32_t lastReportedDate = 0;   // seconds since 1970, cut toward zero
};
struct GcScoreData
{
    std::string category, formattedValue, playerID;
    int64_t value = 0;
    int32_t date = 0;
    int rank = 0;
};

typedef std::variant<int, uint32_t, std::string, GcImage, GcUserProfileData, GcAchievementDescriptionData,
                     std::vector<GcAchievementData>, std::vector<GcScoreData>, GcScoreData>
    GcArgument;
struct GcInvocation
{
    const char* method = "";
    std::vector<GcArgument> arguments;
    // The script leaderboard object the call goes to; null: GameCenterPlatform.
    void* target = nullptr;
};

// Where results go: the script bindings install the sink that calls the script methods when they
// register (bindings/GameCenterBindings.cpp); until then, and in a build without them, results
// reach no script method. Tests install a recorder. Called on the main thread (queued results)
// or a framework thread (direct ones, attached).
struct GameCenterScriptSink
{
    void (*invoke)(const GcInvocation& invocation);
};
void SetGameCenterScriptSink(const GameCenterScriptSink* sink);

// What the shell provides: the engine's root view controller (presents sign-in and the Game
// Center view) and the main queue (the sign-in answer changes the player's focus, a main-thread
// state). Null restores none: nothing is presented and work for the main thread runs at once.
struct GameCenterShellServices
{
    host::ViewController* (*rootViewController)();
    void (*dispatchMain)(std::function<void()> work);
};
void SetGameCenterShellServices(const GameCenterShellServices* services);
host::ViewController* RootViewController();
void RunOnMainThread(std::function<void()> work);

// Class lookups: once (a failed lookup stays failed), at the framework's bundle path.
void InitGCClasses();
host::GameKit* GameKitWith(const char* className);
bool QueryGKScoreClass();
bool QueryGKAchievementClass();
bool QueryGKAchievementDescriptionClass();
bool QueryGKLeaderboardClass();
bool QueryGKPlayerClass();
bool QueryGKLocalPlayerClass();
bool QueryGKGameCenterViewControllerClass();

// Results. kNoValue: the method takes no argument.
constexpr int kNoValue = -1000;
void InvokeGameCenterCallback(GcInvocation invocation);
void TriggerCallbackOnMainThread(const char* name, int value = kNoValue);
// Delivers the oldest queued result, if any. Main thread, once per frame.
void ExecuteGameCenterCallbacks();
size_t PendingGameCenterCallbacks();

// User images: the placeholder, or the image of a photo answer (with an error only when a
// photo came anyway).
GcImage CreateEmptyUserImage();
GcImage GCImageToTexture2D(const host::GKImage& image);
GcImage CreateUserImage(const host::GKImage& image, const host::GKError& error);

// The local user (created on first use; lives for the process).
class GcLocalUser
{
public:
    static GcLocalUser& GetInstance();
    void Authenticate();
    bool GetAuthenticated();
    std::string GetUserName();
    std::string GetUserID();
    bool GetIsUnderage();
    GcImage GetUserImage();
    void LoadFriends();
    void LoadUsers(const std::vector<std::string>& userIDs);
    bool IsAvailable() const { return m_Available; }

private:
    GcLocalUser();
    void HandleAuthentication(host::ViewController* signIn, const host::GKError& error);

    bool m_Available = false;
    GcImage m_UserImage;
    bool m_HasUserImage = false;
    bool m_FocusDisabled = false;
};

// Forgets the lookups, the local user's state, the queue, the achievement cache and the banner
// flag (tests run each case in a fresh state).
void ResetGameCenterForTesting();
}
