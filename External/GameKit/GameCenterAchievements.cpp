/*
 * Sends achievement, score and leaderboard requests to GameKit and turns the answers into plain
 * data structs handed to named script callbacks. A missing class is mostly answered at once, while
 * real answers arrive later through handlers on the framework's threads. Progress reports pass
 * through a lock-guarded cache, filled by an achievements load, which decides whether Game Center
 * is contacted. A leaderboard keeps its state behind a shared pointer that its pending handlers
 * watch weakly, so it can be destroyed while requests are running. The two views are each owned by
 * a slot that empties when the view is dismissed.
 */
#include "External/GameKit/GameCenterAchievements.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include "External/GameKit/GameCenterInternal.h"
#include "Runtime/Player/PlayerPauseState.h"

namespace GameCenter
{
namespace
{
// The achievement cache: identifier to the platform's achievement; made by each achievements
// load or the first progress report. Guarded: the framework's handlers fill it.
std::mutex s_CacheLock;
// Shared ownership lets a report go on with the map it copied the pointer to, even if a load puts
// a new map here meanwhile. The map's contents are also read and changed under s_CacheLock.
std::shared_ptr<std::map<std::string, host::GKAchievementPtr>> s_Cache;
// Copied into an achievement when a report for it goes out, so a change affects later reports and
// not those already sent.
bool s_ShowBanner = false;
// Image answers received so far for the running description load, failed ones included; back to 0
// when the last one has come.
int s_DescriptionImageCounter = 0;

// Drops the fraction toward zero: 1.9 gives 1 and -0.5 gives 0. The result has to fit 32 bits, as
// the cast is undefined outside that range.
int32_t Seconds1970(double seconds) { return (int32_t)std::trunc(seconds); }

GcAchievementData ToData(const host::GKAchievement& a)
{
    GcAchievementData data;
    data.identifier = a.identifier;
    data.percentCompleted = a.percentComplete;
    data.completed = a.completed ? 1 : 0;
    data.hidden = a.hidden ? 1 : 0;
    data.lastReportedDate = Seconds1970(a.lastReportedDate);
    return data;
}

GcScoreData ToData(const host::GKScore& s)
{
    GcScoreData data;
    data.category = s.leaderboardIdentifier;
    data.value = s.value;
    data.date = Seconds1970(s.date);
    data.formattedValue = s.formattedValue;
    data.playerID = s.playerID;
    data.rank = s.rank;
    return data;
}

// Compares the new progress with the cached one and reports only a rise. With 40 cached, a report
// of 40 or 30 answers 0, while 55 is stored and sent. With 100 cached, even 120 is dropped. An
// identifier not in the cache has nothing to compare with, so its first report goes out even at 0.
// The caller must not hold s_CacheLock, which is taken here.
void ReportWithCache(const std::shared_ptr<std::map<std::string, host::GKAchievementPtr>>& cache, host::GameKit& kit,
                     const std::string& identifier, double progress)
{
    host::GKAchievementPtr achievement;
    {
        // Lookup, comparison and update share one lock, so two reports of the same progress cannot
        // both pass against the old value. It is released before Report is called.
        std::lock_guard<std::mutex> lock(s_CacheLock);
        auto found = cache->find(identifier);
        if (found != cache->end())
        {
            achievement = found->second;
            if (achievement->percentComplete >= 100.0 || progress <= achievement->percentComplete)
                achievement = nullptr;   // dropped
            else
            {
                achievement->showsCompletionBanner = s_ShowBanner;
                achievement->percentComplete = progress;
            }
            if (!achievement)
            {
                TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
                return;
            }
        }
        else
        {
            // The load did not list this identifier, so a new achievement is made for it. If none
            // can be made the answer is 0 and the cache stays as it was.
            achievement = kit.MakeAchievement(identifier);
            if (!achievement)
            {
                TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
                return;
            }
            // Stored before Game Center has answered, so a repeat of this progress is already
            // dropped while the first report is under way.
            achievement->percentComplete = progress;
            achievement->showsCompletionBanner = s_ShowBanner;
            (*cache)[identifier] = achievement;
        }
    }
    achievement->Report([](const host::GKError& error) { TriggerCallbackOnMainThread("ProgressCallbackWrapper", error.IsError() ? 0 : 1); });
}

// The Game Center view: one wrapper from its show until the view is dismissed.
class GameCenterViewWrapper : public host::GKGameCenterViewController::Delegate
{
public:
    void Show()
    {
        // Without the class or a controller the method returns before the focus is touched, since
        // no dismissal would come to give it back. The wrapper then stays in its slot and is used
        // again by the next show.
        host::GameKit* kit = GameKitWith("GKGameCenterViewController");
        m_Controller = kit ? kit->MakeGameCenterViewController() : nullptr;
        if (!m_Controller)
            return;
        m_Controller->SetGameCenterDelegate(this);
        // Paired with SetPlayerFocus(true) in GameCenterViewControllerDidFinish.
        SetPlayerFocus(false);
        if (host::ViewController* root = RootViewController())
            root->PresentViewController(m_Controller.get());
    }
    // Defined below the two slots, because it has to find out which of them owns this wrapper.
    void GameCenterViewControllerDidFinish(host::GKGameCenterViewController* controller) override;

private:
    std::unique_ptr<host::GKGameCenterViewController> m_Controller;
};
std::unique_ptr<GameCenterViewWrapper> s_AchievementWrapper, s_LeaderboardWrapper;

void GameCenterViewWrapper::GameCenterViewControllerDidFinish(host::GKGameCenterViewController* controller)
{
    SetPlayerFocus(true);
    if (host::ViewController* presenter = controller->GetPresentingViewController())
        presenter->DismissViewController();
    // The wrapper goes with its view; the controller is the one calling, so it outlives the call
    // only as long as nothing touches it after this.
    std::unique_ptr<GameCenterViewWrapper>& slot = s_AchievementWrapper.get() == this ? s_AchievementWrapper : s_LeaderboardWrapper;
    // Moving the owner into a local empties the slot now and puts off the delete until the
    // function ends. The next ShowWrapper then finds a null slot and makes a new wrapper. No
    // member may be used once this local is gone.
    std::unique_ptr<GameCenterViewWrapper> gone = std::move(slot);
    (void)gone;
}

void ShowWrapper(std::unique_ptr<GameCenterViewWrapper>& slot)
{
    if (!slot)
        slot = std::make_unique<GameCenterViewWrapper>();
    slot->Show();
}

// The printed number is the position in the list from 0, not the score's rank.
void PrintScores(const std::vector<host::GKScorePtr>& scores)
{
    for (size_t i = 0; i < scores.size(); ++i)
        std::printf("Nr %d: %s - %s - %s\n", (int)i, scores[i]->playerID.c_str(), scores[i]->formattedValue.c_str(),
                    DateDescription(scores[i]->date).c_str());
}
}

std::string DateDescription(double secondsSince1970)
{
    // Rounds down rather than toward zero, so times before 1970 fall in the right second: -0.5
    // becomes -1, which prints as 1969-12-31 23:59:59 +0000.
    const std::time_t t = (std::time_t)std::floor(secondsSince1970);
    std::tm utc = {};
    // The variant that fills the caller's own struct, because this function is called from
    // framework threads and the static buffer of gmtime would be shared between them.
    gmtime_r(&t, &utc);
    // The text takes 25 characters and a terminator for a four-digit year. 978307200 gives
    // 2001-01-01 00:00:00 +0000.
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

// Script code gets the descriptions in steps: a clear with the count, one
// SetAchievementDescription per index, images as they arrive, then a single
// TriggerAchievementDescriptionCallback as the end signal. The early exits send the clear with 0
// and the same end signal, so a waiting script is released there too.
void GcAchievementDescription::LoadAchievementDescriptions()
{
    host::GameKit* kit = GameKitWith("GKAchievementDescription");
    if (!kit)
    {
        TriggerCallbackOnMainThread("ClearAchievementDescriptions", 0);
        TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
        return;
    }
    kit->LoadAchievementDescriptions([](const std::vector<host::GKAchievementDescriptionPtr>& descriptions, const host::GKError& error) {
        if (error.IsError())
        {
            std::printf("Failed to load achievement descriptions %s\n", error.localizedDescription.c_str());
            TriggerCallbackOnMainThread("ClearAchievementDescriptions", 0);
            TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
            return;
        }
        const int n = (int)descriptions.size();
        InvokeGameCenterCallback(GcInvocation{"ClearAchievementDescriptions", {n}});
        // With no descriptions no image handler would ever run, so the end signal has to be sent
        // from here.
        if (n == 0)
        {
            TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
            return;
        }
        for (int i = 0; i < n; ++i)
        {
            const host::GKAchievementDescription& d = *descriptions[(size_t)i];
            GcAchievementDescriptionData data;
            data.identifier = d.identifier;
            data.title = d.title;
            data.achievedDescription = d.achievedDescription;
            data.unachievedDescription = d.unachievedDescription;
            data.hidden = d.hidden ? 1 : 0;
            data.points = d.maximumPoints;
            InvokeGameCenterCallback(GcInvocation{"SetAchievementDescription", {data, i}});
            // The index and count are captured by value because the handler runs later, when the
            // loop variable is gone. The index ties the image to the description already sent
            // under it.
            descriptions[(size_t)i]->LoadImage([i, n](host::GKImage image, const host::GKError& imageError) {
                if (!imageError.IsError())
                    InvokeGameCenterCallback(GcInvocation{"SetAchievementDescriptionImage", {GCImageToTexture2D(image), i}});
                // A failed image counts as well, otherwise one error would hold back the end
                // signal for good. With n at 3, the third answer brings the counter to 3, resets
                // it to 0 and triggers the callback.
                if (++s_DescriptionImageCounter == n)
                {
                    s_DescriptionImageCounter = 0;
                    TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
                }
            });
        }
    });
}

void GcAchievementDescription::ShowAchievementsUI() { ShowWrapper(s_AchievementWrapper); }

namespace
{
// Loads the achievements; `then` gets them (and the error) on the framework's thread.
void LoadAchievementsThen(host::GameKit& kit,
                          std::function<void(const std::vector<host::GKAchievementPtr>&, const host::GKError&)> then)
{
    kit.LoadAchievements(std::move(then));
}
}

// Hands the script one array and, on success, replaces the whole progress cache. A failed load
// gives an empty array and leaves the earlier cache in place.
void GcAchievement::LoadAchievements()
{
    host::GameKit* kit = GameKitWith("GKAchievement");
    if (!kit)
    {
        InvokeGameCenterCallback(GcInvocation{"AchievementCallbackWrapper", {std::vector<GcAchievementData>()}});
        return;
    }
    LoadAchievementsThen(*kit, [](const std::vector<host::GKAchievementPtr>& achievements, const host::GKError& error) {
        std::vector<GcAchievementData> results;
        if (error.IsError())
            std::printf("Failed to load achievements %s\n", error.localizedDescription.c_str());
        else
        {
            // Filled while still private to this handler, so the lock is needed just for the swap
            // at the end. It shares the achievement objects with the framework's list instead of
            // copying them.
            auto cache = std::make_shared<std::map<std::string, host::GKAchievementPtr>>();
            for (size_t i = 0; i < achievements.size(); ++i)
            {
                const host::GKAchievement& a = *achievements[i];
                std::printf("Nr %d: %s - %d - %s\n", (int)i, a.identifier.c_str(), a.completed ? 1 : 0,
                            DateDescription(a.lastReportedDate).c_str());
                (*cache)[a.identifier] = achievements[i];
                results.push_back(ToData(a));
            }
            // The lock ends with this branch, before the script callback is invoked.
            std::lock_guard<std::mutex> lock(s_CacheLock);
            s_Cache = cache;
        }
        InvokeGameCenterCallback(GcInvocation{"AchievementCallbackWrapper", {results}});
    });
}

// With a cache the report is decided at once on the calling thread. Without one the achievements
// are loaded first and the decision is made in the load's answer.
void GcAchievement::ReportProgress(const std::string& identifier, double progress)
{
    host::GameKit* kit = GameKitWith("GKAchievement");
    if (!kit)
    {
        TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
        return;
    }
    std::shared_ptr<std::map<std::string, host::GKAchievementPtr>> cache;
    {
        std::lock_guard<std::mutex> lock(s_CacheLock);
        cache = s_Cache;
    }
    if (cache)
    {
        // Called after the lock above has been released: ReportWithCache takes the same mutex,
        // which is not recursive, and would deadlock otherwise.
        ReportWithCache(cache, *kit, identifier, progress);
        return;
    }
    LoadAchievementsThen(*kit, [kit, identifier, progress](const std::vector<host::GKAchievementPtr>& achievements, const host::GKError& error) {
        if (error.IsError())
            return;   // no result: the load failed before any cache existed
        std::shared_ptr<std::map<std::string, host::GKAchievementPtr>> built;
        {
            std::lock_guard<std::mutex> lock(s_CacheLock);
            // Checked again, since another load may have built the cache meanwhile. If reports of
            // 20 and 50 both start without a cache, the second answer finds the first one's map
            // with 20 in it and compares against that, not against its own list.
            if (!s_Cache)
            {
                s_Cache = std::make_shared<std::map<std::string, host::GKAchievementPtr>>();
                for (const host::GKAchievementPtr& a : achievements)
                    (*s_Cache)[a->identifier] = a;
            }
            built = s_Cache;
        }
        ReportWithCache(built, *kit, identifier, progress);
    });
}

void GcAchievement::ResetAllAchievements()
{
    host::GameKit* kit = GameKitWith("GKAchievement");
    if (!kit)
    {
        TriggerCallbackOnMainThread("TriggerResetAchievementCallback", 0);
        return;
    }
    kit->ResetAchievements([](const host::GKError& error) { TriggerCallbackOnMainThread("TriggerResetAchievementCallback", error.IsError() ? 0 : 1); });
}

void GcAchievement::ShowDefaultAchievementBanner(bool show) { s_ShowBanner = show; }

void GcScore::ReportScore(int64_t value, const std::string& leaderboardIdentifier)
{
    // A missing class and a score that could not be made take the same exit, answering 0.
    host::GameKit* kit = GameKitWith("GKScore");
    host::GKScorePtr score = kit ? kit->MakeScore(leaderboardIdentifier) : nullptr;
    if (!score)
    {
        TriggerCallbackOnMainThread("ScoreCallbackWrapper", 0);
        return;
    }
    score->value = value;
    kit->ReportScores({score}, [](const host::GKError& error) { TriggerCallbackOnMainThread("ScoreCallbackWrapper", error.IsError() ? 0 : 1); });
}

// ---- Leaderboards ----------------------------------------------------------------------------

// The leaderboard is made on the framework's thread when it is made from players: the lock
// covers what that thread and the main thread share.
struct GcLeaderboard::State
{
    std::mutex lock;
    // Null until a Create has made one. LoadScores answers 0 when it finds null here and no
    // creation is running.
    host::GKLeaderboardPtr leaderboard;
    void* scriptObject = nullptr;
    // True from the request for the players until its answer has stored the leaderboard.
    bool creating = false;
    // A load asked for while the leaderboard is being made runs once it exists.
    std::function<void()> pendingLoad;
};

namespace
{
// Serves two kinds of caller. In object mode the results are set piece by piece on the script
// object, followed by 1, or just 0 on failure. Otherwise a single array goes to
// ScoreLoaderCallbackWrapper, empty on failure.
void PerformLoadScores(const host::GKLeaderboardPtr& leaderboard, void* scriptObject, bool objectMode)
{
    // The handler holds the leaderboard because GcScore::LoadScores keeps no reference after it
    // returns, and the local score, range and title are read from it when the scores arrive.
    leaderboard->LoadScores([leaderboard, scriptObject, objectMode](const std::vector<host::GKScorePtr>& scores, const host::GKError& error) {
        // Declared first so that it is destroyed last, keeping the thread attached through all the
        // callbacks below.
        ScopedThreadAttach attach;
        std::vector<GcScoreData> results;
        if (error.IsError())
        {
            std::printf("Failed to load scores %s\n", error.localizedDescription.c_str());
            if (objectMode)
            {
                TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 0);
                return;
            }
        }
        else
        {
            PrintScores(scores);
            for (const host::GKScorePtr& s : scores)
                results.push_back(ToData(*s));
            if (objectMode)
            {
                InvokeGameCenterCallback(GcInvocation{"SetScores", {results}, scriptObject});
                // The local player may have no score on this leaderboard; SetLocalScore is then
                // left out.
                if (leaderboard->localPlayerScore)
                    InvokeGameCenterCallback(GcInvocation{"SetLocalScore", {ToData(*leaderboard->localPlayerScore)}, scriptObject});
                InvokeGameCenterCallback(GcInvocation{"SetMaxRange", {leaderboard->maxRange}, scriptObject});
                InvokeGameCenterCallback(GcInvocation{"SetTitle", {leaderboard->title}, scriptObject});
                TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 1);
                return;
            }
        }
        InvokeGameCenterCallback(GcInvocation{"ScoreLoaderCallbackWrapper", {results}});
    });
}
}

void GcScore::LoadScores(const std::string& leaderboardIdentifier)
{
    host::GameKit* kit = GameKitWith("GKLeaderboard");
    host::GKLeaderboardPtr leaderboard = kit ? kit->MakeLeaderboard(nullptr) : nullptr;
    if (!leaderboard)
    {
        InvokeGameCenterCallback(GcInvocation{"ScoreLoaderCallbackWrapper", {std::vector<GcScoreData>()}});
        return;
    }
    leaderboard->identifier = leaderboardIdentifier;
    leaderboard->timeScope = 2;
    leaderboard->rangeStart = 1;
    leaderboard->rangeLength = 1;
    PerformLoadScores(leaderboard, nullptr, false);
}

GcLeaderboard::GcLeaderboard() : m_State(std::make_shared<State>()) {}

GcLeaderboard::~GcLeaderboard() = default;

void GcLeaderboard::Create()
{
    host::GameKit* kit = GameKitWith("GKLeaderboard");
    m_State->leaderboard = kit ? kit->MakeLeaderboard(nullptr) : nullptr;
}

// With GKPlayer present the ids are first resolved to players, so the leaderboard appears later on
// a framework thread. Without that class the ids are set directly and it exists on return.
void GcLeaderboard::Create(const std::vector<std::string>& playerIDs)
{
    host::GameKit* kit = GameKitWith("GKLeaderboard");
    if (!kit)
        return;
    if (!GameKitWith("GKPlayer"))
    {
        m_State->leaderboard = kit->MakeLeaderboard(nullptr);
        m_State->leaderboard->playerIDs = playerIDs;
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_State->lock);
        // Set before the request goes out, as the answer may come on another thread before this
        // method returns.
        m_State->creating = true;
    }
    // A weak reference, so a pending request does not keep the state of a destroyed leaderboard
    // alive.
    std::weak_ptr<State> weak = m_State;
    kit->LoadPlayersForIdentifiers(playerIDs, [weak, kit](const std::vector<host::GKPlayerPtr>& players, const host::GKError& error) {
        std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;   // the script leaderboard went meanwhile
        if (error.IsError())
            std::printf("Failed to init leaderboard with player ids %s\n", error.localizedDescription.c_str());
        // If the players could not be loaded the leaderboard is still made, without a player list,
        // and a waiting load can run.
        host::GKLeaderboardPtr made = kit->MakeLeaderboard(error.IsError() ? nullptr : &players);
        std::function<void()> pending;
        {
            // Storing the leaderboard, clearing the flag and taking the pending load form one
            // step. If they were split, LoadScores could store a load after the slot had been
            // emptied, and it would not run.
            std::lock_guard<std::mutex> hold(state->lock);
            state->leaderboard = made;
            state->creating = false;
            pending = std::move(state->pendingLoad);
        }
        // Run after the lock is released, because the load locks the same mutex itself.
        if (pending)
            pending();
    });
}

void GcLeaderboard::RegisterManagedSelf(void* scriptObject)
{
    std::lock_guard<std::mutex> hold(m_State->lock);
    m_State->scriptObject = scriptObject;
}

void GcLeaderboard::LoadScores(const std::string& identifier, int rangeStart, int rangeLength, int playerScope, int timeScope)
{
    std::weak_ptr<State> weak = m_State;
    // The request is packed with its arguments so it can run now or after creation. The
    // leaderboard and script object are read when it runs, so an object registered while it waited
    // is the one used.
    auto load = [weak, identifier, rangeStart, rangeLength, playerScope, timeScope] {
        std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        host::GKLeaderboardPtr leaderboard;
        void* scriptObject = nullptr;
        {
            std::lock_guard<std::mutex> hold(state->lock);
            leaderboard = state->leaderboard;
            scriptObject = state->scriptObject;
        }
        if (!leaderboard)
        {
            // No class to make one with: the script's wait ends now.
            TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 0);
            return;
        }
        leaderboard->identifier = identifier;
        leaderboard->timeScope = timeScope;
        leaderboard->playerScope = playerScope;
        leaderboard->rangeStart = rangeStart;
        leaderboard->rangeLength = rangeLength;
        PerformLoadScores(leaderboard, scriptObject, true);
    };
    {
        std::lock_guard<std::mutex> hold(m_State->lock);
        if (m_State->creating)
        {
            // There is one slot, so a later request made during creation takes the place of the
            // earlier one.
            m_State->pendingLoad = load;
            return;
        }
    }
    load();
}

// False while no leaderboard exists, even if a load is already waiting for it.
bool GcLeaderboard::Loading() const
{
    std::lock_guard<std::mutex> hold(m_State->lock);
    return m_State->leaderboard && m_State->leaderboard->IsLoading();
}

void GcLeaderboard::ShowLeaderboardUI() { ShowLeaderboardUI(std::string(), 2); }

void GcLeaderboard::ShowLeaderboardUI(const std::string& identifier, int timeScope)
{
    // The view opens in its default state: the identifier and scope are not applied.
    (void)identifier, (void)timeScope;
    ShowWrapper(s_LeaderboardWrapper);
}

void ResetAchievementStateForTesting()
{
    {
        std::lock_guard<std::mutex> lock(s_CacheLock);
        s_Cache.reset();
    }
    s_ShowBanner = false;
    s_DescriptionImageCounter = 0;
    // Dropping the wrappers here does not pass through GameCenterViewControllerDidFinish, so the
    // player focus is left as it is.
    s_AchievementWrapper.reset();
    s_LeaderboardWrapper.reset();
}
}
