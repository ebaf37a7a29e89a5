/*
 * Carries Game Center requests from script to GameKit and brings the answers back as named script
 * calls. A request checks that the class it needs is present and starts an asynchronous load,
 * whose completion handler turns the answer into GcInvocations. InvokeGameCenterCallback passes
 * these to the sink directly on the main thread and queues them from other threads, while
 * TriggerCallbackOnMainThread always queues and marks the end of a request.
 * ExecuteGameCenterCallbacks drains the queue up to one such end per call. The class table, queue,
 * photo counter and local user are shared, process-wide state.
 */
#include "External/GameKit/GameCenter.h"

#include <deque>
#include <mutex>
#include <set>

#include "External/GameKit/GameCenterInternal.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"

namespace GameCenter
{
namespace
{
const char kGameKitBundle[] = "/System/Library/Frameworks/GameKit.framework";
// The Query functions below address this list by position (5 is GKPlayer, 8 is GKLocalPlayer), so
// a new name belongs at the end.
const char* const kClassNames[] = {"GKLeaderboardViewController", "GKScore", "GKAchievement",
                                   "GKAchievementDescription", "GKLeaderboard", "GKPlayer",
                                   "GKAchievementViewController", "GKGameCenterViewController", "GKLocalPlayer"};

struct ClassTable
{
    bool done = false;
    host::GameKit* gameKit = nullptr;
    bool present[sizeof(kClassNames) / sizeof(kClassNames[0])] = {};
};
ClassTable s_Classes;

// The default sink keeps s_Sink non-null, so delivery can call it without a test.
void NoScript(const GcInvocation&) {}
const GameCenterScriptSink kNoScript = {&NoScript};
const GameCenterScriptSink* s_Sink = &kNoScript;

const GameCenterShellServices* s_Shell = nullptr;

// Results for the main thread, in the order they came. A result from the framework's thread is
// held here too: script code holds the arrays it fills and its records make textures, so it may
// not run beside the frame. Each frame delivers the results up to and including the next
// request's ending member.
struct GcCallback
{
    GcInvocation invocation;
    bool endsRequest = false;
};
std::mutex s_QueueLock;
std::deque<GcCallback> s_Queue;

void Queue(GcInvocation invocation, bool endsRequest)
{
    std::lock_guard<std::mutex> lock(s_QueueLock);
    s_Queue.push_back(GcCallback{std::move(invocation), endsRequest});
}

// The script domain, stored by the local user's first use; foreign threads attach to it.
ScriptingDomain* s_Domain = nullptr;

std::unique_ptr<GcLocalUser>& LocalUserSlot()
{
    static std::unique_ptr<GcLocalUser> user;
    return user;
}

bool QueryClass(int index)
{
    if (!s_Classes.done)
        InitGCClasses();
    return s_Classes.present[index];
}

// The photo answers of every running friends or users load, counted together (one load is
// expected at a time).
int s_PhotoCounter = 0;

// Closes a load. Both branches queue, so the call comes after the entries already delivered or
// queued for it. The friends method gets 1 even when the load brought nothing.
void TriggerUserCallback(bool friends)
{
    if (friends)
        TriggerCallbackOnMainThread("TriggerFriendsCallbackWrapper", 1);
    else
        TriggerCallbackOnMainThread("TriggerUsersCallbackWrapper");
}
}

ScopedThreadAttach::ScopedThreadAttach()
{
    // Attaches only off the main thread and after GetInstance has stored a domain; m_Attached
    // makes the destructor undo just what was done here.
    if (s_Domain && !Thread::CurrentThreadIsMainThread())
        m_Attached = AttachScriptingThread(s_Domain) != ThreadID();
}

ScopedThreadAttach::~ScopedThreadAttach()
{
    if (m_Attached)
        DetachScriptingThread();
}

// The pointer is kept, not a copy of the struct, so the sink must outlive its use. Null restores
// the silent one.
void SetGameCenterScriptSink(const GameCenterScriptSink* sink) { s_Sink = sink ? sink : &kNoScript; }
void SetGameCenterShellServices(const GameCenterShellServices* services) { s_Shell = services; }
host::ViewController* RootViewController() { return s_Shell && s_Shell->rootViewController ? s_Shell->rootViewController() : nullptr; }

void RunOnMainThread(std::function<void()> work)
{
    if (s_Shell && s_Shell->dispatchMain)
        s_Shell->dispatchMain(std::move(work));
    else
        work();
}

void InitGCClasses()
{
    s_Classes = ClassTable();
    // Set before loading, so a framework that cannot be loaded leaves every class absent and is
    // not tried again at each query.
    s_Classes.done = true;
    s_Classes.gameKit = host::LoadGameKit(kGameKitBundle);
    if (!s_Classes.gameKit)
        return;
    for (size_t i = 0; i < sizeof(kClassNames) / sizeof(kClassNames[0]); ++i)
        s_Classes.present[i] = s_Classes.gameKit->HasClass(kClassNames[i]);
}

// Gives the framework only if the named class is present, so callers need a single null test. A
// name that is not in kClassNames gives null as well.
host::GameKit* GameKitWith(const char* className)
{
    for (size_t i = 0; i < sizeof(kClassNames) / sizeof(kClassNames[0]); ++i)
        if (std::string(kClassNames[i]) == className)
            return QueryClass((int)i) ? s_Classes.gameKit : nullptr;
    return nullptr;
}

bool QueryGKScoreClass() { return QueryClass(1); }
bool QueryGKAchievementClass() { return QueryClass(2); }
bool QueryGKAchievementDescriptionClass() { return QueryClass(3); }
bool QueryGKLeaderboardClass() { return QueryClass(4); }
bool QueryGKPlayerClass() { return QueryClass(5); }
bool QueryGKGameCenterViewControllerClass() { return QueryClass(7); }
bool QueryGKLocalPlayerClass() { return QueryClass(8); }

void InvokeGameCenterCallback(GcInvocation invocation)
{
    if (!Thread::CurrentThreadIsMainThread())
    {
        // Not an ending, so delivery goes on past it towards the call that closes the request.
        Queue(std::move(invocation), false);
        return;
    }
    s_Sink->invoke(invocation);
}

// Queues even on the main thread. The value -1000 cannot be sent, since kNoValue stands for an
// empty argument list.
void TriggerCallbackOnMainThread(const char* name, int value)
{
    GcInvocation invocation;
    invocation.method = name;
    if (value != kNoValue)
        invocation.arguments.push_back(value);
    Queue(std::move(invocation), true);
}

// With SetUser, SetUser, TriggerUsersCallbackWrapper, SetFriends queued, one call delivers the
// first three and the next starts at SetFriends. A result that a script method queues meanwhile
// can still go out in the same call if no ending comes before it.
void ExecuteGameCenterCallbacks()
{
    for (;;)
    {
        // Taken under the lock, delivered after it: the script method may queue another result.
        GcCallback next;
        {
            std::lock_guard<std::mutex> lock(s_QueueLock);
            if (s_Queue.empty())
                return;
            next = std::move(s_Queue.front());
            s_Queue.pop_front();
        }
        s_Sink->invoke(next.invocation);
        if (next.endsRequest)
            return;
    }
}

size_t PendingGameCenterCallbacks()
{
    std::lock_guard<std::mutex> lock(s_QueueLock);
    return s_Queue.size();
}

GcImage CreateEmptyUserImage() { return GcImage(); }

// A null image gives 0 x 0 without pixels, unlike the 76 x 76 default of GcImage.
GcImage GCImageToTexture2D(const host::GKImage& image)
{
    GcImage converted;
    converted.width = image ? image->width : 0;
    converted.height = image ? image->height : 0;
    converted.pixels = image;
    return converted;
}

GcImage CreateUserImage(const host::GKImage& image, const host::GKError& error)
{
    // A photo wins over an error. An error without a photo gives the placeholder; no photo and no
    // error gives the 0 x 0 image.
    if (!error.IsError() || image)
        return GCImageToTexture2D(image);
    return CreateEmptyUserImage();
}

GcLocalUser& GcLocalUser::GetInstance()
{
    std::unique_ptr<GcLocalUser>& user = LocalUserSlot();
    if (!user)
    {
        user.reset(new GcLocalUser());
        // Taken once and kept, even across a reset, for ScopedThreadAttach to use on foreign
        // threads.
        if (s_Domain == nullptr)
            s_Domain = scripting_domain_get();
    }
    return *user;
}

GcLocalUser::GcLocalUser() : m_Available(QueryGKLocalPlayerClass()) {}

namespace
{
std::shared_ptr<host::GKLocalPlayer> LocalPlayer()
{
    host::GameKit* kit = GameKitWith("GKLocalPlayer");
    return kit ? kit->LocalPlayer() : nullptr;
}
}

// The two outcomes known beforehand are answered at once. Otherwise HandleAuthentication settles
// the request, reached through a lasting handler or a one-time completion, whichever the player
// object supports.
void GcLocalUser::Authenticate()
{
    std::shared_ptr<host::GKLocalPlayer> player = m_Available ? LocalPlayer() : nullptr;
    if (!player)
    {
        InvokeGameCenterCallback(GcInvocation{"AuthenticateCallbackWrapper", {0}});
        return;
    }
    if (player->IsAuthenticated())
    {
        InvokeGameCenterCallback(GcInvocation{"AuthenticateCallbackWrapper", {1}});
        return;
    }
    // The framework answers on its own threads; the answer's presentation and focus belong to
    // the main thread.
    if (player->RespondsToSetAuthenticateHandler())
        player->SetAuthenticateHandler([this](host::ViewController* signIn, const host::GKError& error) {
            RunOnMainThread([this, signIn, error] { HandleAuthentication(signIn, error); });
        });
    else
        player->AuthenticateWithCompletionHandler(
            [this](const host::GKError& error) { RunOnMainThread([this, error] { HandleAuthentication(nullptr, error); }); });
}

// A call with a controller shows the sign-in and sends script nothing yet; a later call without
// one settles the request.
void GcLocalUser::HandleAuthentication(host::ViewController* signIn, const host::GKError&)
{
    if (signIn)
    {
        if (host::ViewController* root = RootViewController())
            root->PresentViewController(signIn);
        SetPlayerFocus(false);
        m_FocusDisabled = true;
        return;
    }
    // Focus is given back only if the sign-in took it, so an answer without a sign-in screen
    // leaves it alone.
    if (m_FocusDisabled)
    {
        SetPlayerFocus(true);
        m_FocusDisabled = false;
    }
    // The player's own state decides the outcome, not the error passed in.
    std::shared_ptr<host::GKLocalPlayer> player = LocalPlayer();
    if (player && player->IsAuthenticated())
        player->LoadPhoto(0, [this](host::GKImage photo, const host::GKError& error) {
            // Stored before the answer is queued, so a script that asks for the image on success
            // finds it. A failed photo still answers 1.
            m_UserImage = CreateUserImage(photo, error);
            m_HasUserImage = true;
            TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 1);
        });
    else
        TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 0);
}

bool GcLocalUser::GetAuthenticated()
{
    std::shared_ptr<host::GKLocalPlayer> player = m_Available ? LocalPlayer() : nullptr;
    return player && player->IsAuthenticated();
}

std::string GcLocalUser::GetUserName()
{
    std::shared_ptr<host::GKLocalPlayer> player = m_Available ? LocalPlayer() : nullptr;
    return player ? player->Alias() : std::string();
}

std::string GcLocalUser::GetUserID()
{
    std::shared_ptr<host::GKLocalPlayer> player = m_Available ? LocalPlayer() : nullptr;
    return player ? player->PlayerID() : std::string();
}

bool GcLocalUser::GetIsUnderage()
{
    std::shared_ptr<host::GKLocalPlayer> player = m_Available ? LocalPlayer() : nullptr;
    return player && player->IsUnderage();
}

GcImage GcLocalUser::GetUserImage()
{
    if (GetAuthenticated() && m_HasUserImage)
        return m_UserImage;
    // When signed out or still without a photo, the stored image is overwritten too, so an earlier
    // player's photo is not handed out.
    m_UserImage = CreateEmptyUserImage();
    m_HasUserImage = true;
    return m_UserImage;
}

// ---- PlayerWrapper: friends and users ----------------------------------------------------------

void PlayerWrapper::loadUserPhotoAsyncAndTriggerCallbackWhenNeeded(const host::GKPlayerPtr& player, bool friends, int index,
                                                                   int totalSize)
{
    player->LoadPhoto(0, [friends, index, totalSize](host::GKImage photo, const host::GKError& error) {
        GcImage image = CreateUserImage(photo, error);
        InvokeGameCenterCallback(GcInvocation{friends ? "SetFriendImage" : "SetUserImage", {image, index}});
        // Failed photos count as well, and the order of arrival does not matter: with three
        // players the third answer closes the load and sets the counter back to 0 for the next
        // one. Each photo handler must therefore answer exactly once.
        if (++s_PhotoCounter == totalSize)
        {
            s_PhotoCounter = 0;
            TriggerUserCallback(friends);
        }
    });
}

void PlayerWrapper::processUsers(const std::vector<host::GKPlayerPtr>& players, bool friends,
                                 const std::function<bool(const host::GKPlayer&)>& isFriend)
{
    const int n = (int)players.size();
    // Script gets the count before the entries, and each profile before its photo is requested, so
    // an image that arrives at once already has its entry.
    InvokeGameCenterCallback(GcInvocation{friends ? "ClearFriends" : "ClearUsers", {n}});
    for (int i = 0; i < n; ++i)
    {
        const host::GKPlayer& player = *players[(size_t)i];
        GcUserProfileData profile;
        profile.userName = player.Alias();
        profile.hasUserName = !profile.userName.empty();
        profile.userID = player.PlayerID();
        profile.hasUserID = !profile.userID.empty();
        profile.isFriend = isFriend(player) ? 1 : 0;
        profile.image = CreateEmptyUserImage();
        InvokeGameCenterCallback(GcInvocation{friends ? "SetFriends" : "SetUser", {profile, i}});
        loadUserPhotoAsyncAndTriggerCallbackWhenNeeded(players[(size_t)i], friends, i, n);
    }
    // Without players no photo will answer, so the load is closed here.
    if (n == 0)
        TriggerUserCallback(friends);
}

void PlayerWrapper::processNonFriendUsersUsingNewAPI(const std::vector<host::GKPlayerPtr>& users,
                                                     const std::vector<host::GKPlayerPtr>& friends)
{
    // Copying a std::function copies its captures; through the shared pointer, copies of the
    // predicate use one set.
    auto ids = std::make_shared<std::set<std::string>>();
    for (const host::GKPlayerPtr& f : friends)
        ids->insert(f->PlayerID());
    processUsers(users, false, [ids](const host::GKPlayer& p) { return ids->count(p.PlayerID()) != 0; });
}

void PlayerWrapper::loadUserIds(const std::vector<std::string>& ids, bool friends)
{
    host::GameKit* kit = GameKitWith("GKPlayer");
    // With nothing to look up or no GKPlayer class, only the closing call is sent, without
    // ClearFriends or ClearUsers.
    if (ids.empty() || !kit)
    {
        TriggerUserCallback(friends);
        return;
    }
    kit->LoadPlayersForIdentifiers(ids, [friends](const std::vector<host::GKPlayerPtr>& players, const host::GKError& error) {
        if (error.IsError() || players.empty())
        {
            TriggerUserCallback(friends);
            return;
        }
        if (friends)
        {
            processUsers(players, true, [](const host::GKPlayer&) { return true; });
            return;
        }
        std::shared_ptr<host::GKLocalPlayer> local = LocalPlayer();
        // Friendship comes from the local player's friend list where that can be loaded, otherwise
        // from each player's own flag. players is captured by value because the second load may
        // answer after this handler has returned. An empty friend list marks everyone as a
        // non-friend.
        if (local && local->RespondsToLoadFriendPlayers())
            local->LoadFriendPlayers([players](const std::vector<host::GKPlayerPtr>& friendPlayers, const host::GKError&) {
                processNonFriendUsersUsingNewAPI(players, friendPlayers);
            });
        else
            processUsers(players, false, [](const host::GKPlayer& p) { return p.IsFriend(); });
    });
}

void PlayerWrapper::loadFriends()
{
    // Both ways end in processUsers: one load yields players directly, the other yields
    // identifiers that loadUserIds has to resolve first.
    std::shared_ptr<host::GKLocalPlayer> local = LocalPlayer();
    if (!local)
    {
        TriggerUserCallback(true);
        return;
    }
    // The load's error is not examined: a failed load arrives as an empty list.
    if (local->RespondsToLoadFriendPlayers())
        local->LoadFriendPlayers([](const std::vector<host::GKPlayerPtr>& players, const host::GKError&) {
            processUsers(players, true, [](const host::GKPlayer&) { return true; });
        });
    else
        local->LoadFriends([](const std::vector<std::string>& ids, const host::GKError&) { loadUserIds(ids, true); });
}

void GcLocalUser::LoadFriends()
{
    if (!GetAuthenticated())
    {
        InvokeGameCenterCallback(GcInvocation{"TriggerFriendsCallbackWrapper", {0}});
        return;
    }
    PlayerWrapper::loadFriends();
}

// Unlike LoadFriends, this does not check for a signed-in player first.
void GcLocalUser::LoadUsers(const std::vector<std::string>& userIDs) { PlayerWrapper::loadUserIds(userIDs, false); }

// The sink, the shell services and the script domain stay in place. The local user is destroyed,
// so references from an earlier GetInstance must not be used afterwards.
void ResetGameCenterForTesting()
{
    s_Classes = ClassTable();
    LocalUserSlot().reset();
    {
        std::lock_guard<std::mutex> lock(s_QueueLock);
        s_Queue.clear();
    }
    s_PhotoCounter = 0;
    ResetAchievementStateForTesting();
}
}
