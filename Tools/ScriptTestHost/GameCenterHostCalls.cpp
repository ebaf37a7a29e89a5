// Native bodies of Runner/EngineGameCenter.cs: the Game Center fake of the engine's tests
// (answers on its own worker thread) with a signed-in local player, friends, scores and
// achievements, and
// the wait for its answers to reach script code as the player loop delivers them. Main thread.

#include <memory>
#include <string>

#include "External/GameKit/GameCenter.h"
#include "External/GameKit/Tests/FakeGameKit.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
std::unique_ptr<FakeGameKit> gKit;

void UseFakeGameCenter(int friendCount)
{
    host::SetGameKit(nullptr);
    gKit = std::make_unique<FakeGameKit>();
    gKit->local->authenticated = true;
    for (int i = 0; i < friendCount; ++i)
        gKit->friends.push_back(std::make_shared<FakeGameKit::Player>(*gKit, "Friend " + std::to_string(i), "G:" + std::to_string(1000 + i), true));
    host::SetGameKit(gKit.get());
    // The class lookups and the local user start again over the fake.
    GameCenter::ResetGameCenterForTesting();
}

// A score every leaderboard query of the fake answers with.
void AddFakeGameCenterScore(ScriptingString* board, long long value, ScriptingString* player, double date)
{
    if (!gKit)
        return;
    auto score = std::make_shared<host::GKScore>();
    score->leaderboardIdentifier = scripting_cpp_string_for(board);
    score->value = value;
    score->formattedValue = std::to_string(value) + " points";
    score->playerID = scripting_cpp_string_for(player);
    score->date = date;
    score->rank = int(gKit->scores.size()) + 1;
    gKit->scores.push_back(score);
}

void AddFakeGameCenterAchievement(ScriptingString* identifier, double percent, bool completed, double date)
{
    if (!gKit)
        return;
    auto achievement = std::make_shared<FakeGameKit::Achievement>(*gKit);
    achievement->identifier = scripting_cpp_string_for(identifier);
    achievement->percentComplete = percent;
    achievement->completed = completed;
    achievement->lastReportedDate = date;
    gKit->achievements.push_back(achievement);
}

void UseNoGameCenter()
{
    host::SetGameKit(nullptr);
    GameCenter::ResetGameCenterForTesting();
    gKit.reset();
}

// Until the fake has answered everything and every queued result has reached script code.
void DeliverGameCenterAnswers()
{
    if (gKit)
        gKit->worker.Drain();
    while (GameCenter::PendingGameCenterCallbacks() > 0)
        GameCenter::ExecuteGameCenterCallbacks();
}

void RegisterGameCenterHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseFakeGameCenter", (const void*)&UseFakeGameCenter);
    scripting_add_internal_call("DerudTesting.Engine::UseNoGameCenter", (const void*)&UseNoGameCenter);
    scripting_add_internal_call("DerudTesting.Engine::AddFakeGameCenterScore", (const void*)&AddFakeGameCenterScore);
    scripting_add_internal_call("DerudTesting.Engine::AddFakeGameCenterAchievement", (const void*)&AddFakeGameCenterAchievement);
    scripting_add_internal_call("DerudTesting.Engine::DeliverGameCenterAnswers", (const void*)&DeliverGameCenterAnswers);
}

InternalCallRegistration sGameCenterHostCalls(&RegisterGameCenterHostCalls);
}
