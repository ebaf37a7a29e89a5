#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "External/GameKit/GameCenter.h"

// Achievements, scores, leaderboards and the Game Center view (the second half of the layer).
// Loads that fail, or find their class missing, still answer script code: empty arrays, 0, or
// the clear-and-trigger pair of the descriptions.
namespace GameCenter
{
namespace GcAchievementDescription
{
void LoadAchievementDescriptions();
void ShowAchievementsUI();
}

namespace GcAchievement
{
void LoadAchievements();
// `progress` in percent. Through the achievement cache: a report not above the cached progress
// (or for one already at 100) answers 0 without contacting Game Center.
void ReportProgress(const std::string& identifier, double progress);
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool show);
}

namespace GcScore
{
void ReportScore(int64_t value, const std::string& leaderboardIdentifier);
// For the script's score loader: range 1 to 1, all time.
void LoadScores(const std::string& leaderboardIdentifier);
}

// The native side of a script leaderboard. Main thread; its loads answer on framework threads.
class GcLeaderboard
{
public:
    GcLeaderboard();
    ~GcLeaderboard();
    void Create();
    void Create(const std::vector<std::string>& playerIDs);
    void RegisterManagedSelf(void* scriptObject);
    void LoadScores(const std::string& identifier, int rangeStart, int rangeLength, int playerScope, int timeScope);
    bool Loading() const;
    static void ShowLeaderboardUI();
    static void ShowLeaderboardUI(const std::string& identifier, int timeScope);

    struct State;

private:
    std::shared_ptr<State> m_State;
};

// Seconds since 1970 as the platform's date description ("2001-01-01 00:00:00 +0000").
std::string DateDescription(double secondsSince1970);
}
