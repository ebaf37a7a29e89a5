// Native bodies of Runner/EngineGameCenter.cs: the Game Center fake of the engine's tests
// (answers on its own worker thread) with a signed-in local player and a number of friends, and
// the wait for its answers to reach script code as the player loop delivers them. Main thread.

#include <memory>
#include <string>

#include "External/GameKit/GameCenter.h"
#include "External/GameKit/Tests/FakeGameKit.h"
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
    scripting_add_internal_call("DerudTesting.Engine::DeliverGameCenterAnswers", (const void*)&DeliverGameCenterAnswers);
}

InternalCallRegistration sGameCenterHostCalls(&RegisterGameCenterHostCalls);
}
