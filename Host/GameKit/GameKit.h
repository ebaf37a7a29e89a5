#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/UI/View.h"
#include "Host/UI/ViewController.h"

// Game Center, as the framework the engine loads at run time. An error is its text (empty: no
// error); handlers may run on any thread. Objects are shared: the framework and its callers both
// hold them.
//
// Threads: the framework's objects may be used from any thread (a fake guards its own state).
namespace host
{
struct GKError
{
    std::string localizedDescription;
    bool IsError() const { return !localizedDescription.empty(); }
};
typedef std::shared_ptr<const Image> GKImage;   // null: no image
typedef std::function<void(GKImage, const GKError&)> GKImageHandler;

class GKPlayer
{
public:
    virtual ~GKPlayer() = default;
    virtual std::string Alias() const = 0;
    virtual std::string PlayerID() const = 0;
    virtual bool IsFriend() const = 0;
    // Size 0 is the small photo.
    virtual void LoadPhoto(int size, GKImageHandler handler) = 0;
};
typedef std::shared_ptr<GKPlayer> GKPlayerPtr;
typedef std::function<void(const std::vector<GKPlayerPtr>&, const GKError&)> GKPlayersHandler;

class GKLocalPlayer : public virtual GKPlayer
{
public:
    virtual bool IsAuthenticated() const = 0;
    virtual bool IsUnderage() const = 0;
    // The newer sign-in: the handler gets a view controller to present (or null) each time.
    virtual bool RespondsToSetAuthenticateHandler() const = 0;
    virtual void SetAuthenticateHandler(std::function<void(ViewController*, const GKError&)> handler) = 0;
    virtual void AuthenticateWithCompletionHandler(std::function<void(const GKError&)> handler) = 0;
    virtual bool RespondsToLoadFriendPlayers() const = 0;
    virtual void LoadFriendPlayers(GKPlayersHandler handler) = 0;
    virtual void LoadFriends(std::function<void(const std::vector<std::string>&, const GKError&)> handler) = 0;
};

class GKAchievementDescription
{
public:
    virtual ~GKAchievementDescription() = default;
    std::string identifier, title, achievedDescription, unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
    virtual void LoadImage(GKImageHandler handler) = 0;
};
typedef std::shared_ptr<GKAchievementDescription> GKAchievementDescriptionPtr;

class GKAchievement
{
public:
    virtual ~GKAchievement() = default;
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    double lastReportedDate = 0.0;   // seconds since 1970-01-01 00:00:00 UTC
    bool showsCompletionBanner = false;
    virtual void Report(std::function<void(const GKError&)> handler) = 0;
};
typedef std::shared_ptr<GKAchievement> GKAchievementPtr;

class GKScore
{
public:
    virtual ~GKScore() = default;
    std::string leaderboardIdentifier, formattedValue, playerID;
    int64_t value = 0;
    double date = 0.0;   // seconds since 1970
    int rank = 0;
};
typedef std::shared_ptr<GKScore> GKScorePtr;
typedef std::function<void(const std::vector<GKScorePtr>&, const GKError&)> GKScoresHandler;

class GKLeaderboard
{
public:
    virtual ~GKLeaderboard() = default;
    std::string identifier, title;
    int timeScope = 2;    // 0 today, 1 week, 2 all time
    int playerScope = 0;  // 0 global, 1 friends
    int rangeStart = 1, rangeLength = 25;
    std::vector<std::string> playerIDs;   // empty: not restricted
    GKScorePtr localPlayerScore;          // after a load, or null
    uint32_t maxRange = 0;
    virtual bool IsLoading() const = 0;
    virtual void LoadScores(GKScoresHandler handler) = 0;
};
typedef std::shared_ptr<GKLeaderboard> GKLeaderboardPtr;

class GKGameCenterViewController : public ViewController
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void GameCenterViewControllerDidFinish(GKGameCenterViewController* controller) = 0;
    };
    void SetGameCenterDelegate(Delegate* delegate) { m_Delegate = delegate; }
    Delegate* GetGameCenterDelegate() const { return m_Delegate; }
    // The user closed it.
    void Finish()
    {
        if (m_Delegate)
            m_Delegate->GameCenterViewControllerDidFinish(this);
    }

private:
    Delegate* m_Delegate = nullptr;
};

// The framework. Each "class" may be missing (null or false); the engine asks once.
class GameKit
{
public:
    virtual ~GameKit() = default;
    virtual bool HasClass(const char* name) const = 0;
    virtual std::shared_ptr<GKLocalPlayer> LocalPlayer() = 0;
    virtual void LoadPlayersForIdentifiers(const std::vector<std::string>& ids, GKPlayersHandler handler) = 0;
    virtual void LoadAchievementDescriptions(std::function<void(const std::vector<GKAchievementDescriptionPtr>&, const GKError&)> handler) = 0;
    virtual void LoadAchievements(std::function<void(const std::vector<GKAchievementPtr>&, const GKError&)> handler) = 0;
    virtual void ResetAchievements(std::function<void(const GKError&)> handler) = 0;
    virtual GKAchievementPtr MakeAchievement(const std::string& identifier) = 0;
    virtual GKScorePtr MakeScore(const std::string& leaderboardIdentifier) = 0;
    virtual void ReportScores(const std::vector<GKScorePtr>& scores, std::function<void(const GKError&)> handler) = 0;
    // A plain leaderboard, or one of the given players.
    virtual GKLeaderboardPtr MakeLeaderboard(const std::vector<GKPlayerPtr>* players) = 0;
    virtual std::unique_ptr<GKGameCenterViewController> MakeGameCenterViewController() = 0;
};

// The framework at its bundle path: null on this machine unless a test installed one. Not owned.
GameKit* LoadGameKit(const char* bundlePath);
void SetGameKit(GameKit* gameKit);
}
