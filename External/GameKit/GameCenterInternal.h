#pragma once

#include <functional>
#include <vector>

#include "External/GameKit/GameCenter.h"

// What the two halves of the layer share: the thread attachment and the players' loads.
namespace GameCenter
{
// Attaches a thread other than the main one to the stored script domain for its scope (nothing
// without a runtime).
class ScopedThreadAttach
{
public:
    ScopedThreadAttach();
    ~ScopedThreadAttach();
    ScopedThreadAttach(const ScopedThreadAttach&) = delete;
    ScopedThreadAttach& operator=(const ScopedThreadAttach&) = delete;

private:
    bool m_Attached = false;
};

// The friends and users loads; `friends` is the condition (true for a friends load).
struct PlayerWrapper
{
    static void loadFriends();
    static void loadUserIds(const std::vector<std::string>& ids, bool friends);
    static void processUsers(const std::vector<host::GKPlayerPtr>& players, bool friends,
                             const std::function<bool(const host::GKPlayer&)>& isFriend);
    static void processNonFriendUsersUsingNewAPI(const std::vector<host::GKPlayerPtr>& users,
                                                 const std::vector<host::GKPlayerPtr>& friends);
    static void loadUserPhotoAsyncAndTriggerCallbackWhenNeeded(const host::GKPlayerPtr& player, bool friends, int index,
                                                               int totalSize);
};

void ResetAchievementStateForTesting();
}
