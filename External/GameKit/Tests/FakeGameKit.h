/*
 * Stands in for GameKit with answers prepared by the test and delivered from a single worker
 * thread, so handlers run off the test's thread as they do on the platform. A request typically
 * copies its prepared result when it is made, notes what it was asked, and posts the handler call
 * to the worker's queue. A test sets the data, calls the code under test, drains the worker and
 * then looks at the recorded requests. Holding the worker first lets the test act between a
 * request and its answer.
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "Host/GameKit/GameKit.h"

// A Game Center for tests: every answer runs on the fake's own worker thread, in the order the
// requests came; Drain waits until the worker has nothing left. What each request sees (players,
// achievements, scores, errors) is set by the test beforehand.
class FakeGameKitWorker
{
public:
    FakeGameKitWorker() : m_Thread([this] { Run(); }) {}
    // Work still queued is run before the thread ends, unless the worker is held, in which case it
    // is discarded without being called.
    ~FakeGameKitWorker()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Stop = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
    // May be called from work running on the worker itself, because Run gives up the lock during
    // the call. The image loads started inside a descriptions answer depend on this.
    void Post(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Work.push_back(std::move(work));
        }
        m_Changed.notify_all();
    }
    void Drain()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        // The busy flag covers work already taken off the queue but not finished. Anything that
        // work posts is queued before the flag clears, so chains of requests are waited for too.
        // While held, the wait ends with answers still queued. Calling this from the worker would
        // never return, as the flag is set there.
        m_Changed.wait(lock, [this] { return (m_Work.empty() || m_Held) && !m_Busy; });
    }
    // While held, answers wait (the test arranges what happens before they come).
    void Hold(bool held)
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // Work that is already running is not interrupted; the flag takes effect from the next
            // item.
            m_Held = held;
        }
        m_Changed.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;)
        {
            m_Changed.wait(lock, [this] { return m_Stop || (!m_Work.empty() && !m_Held); });
            // Stopping with two items queued runs both and then exits here. Stopping while held
            // exits at once.
            if (m_Stop && (m_Work.empty() || m_Held))
                return;
            std::function<void()> work = std::move(m_Work.front());
            m_Work.pop_front();
            m_Busy = true;
            // Released during the call so that the work can post more and other threads can use
            // the queue.
            lock.unlock();
            work();
            lock.lock();
            m_Busy = false;
            // Wakes Drain, which cannot go on until this thread next waits and releases the lock.
            // By then the finished work and what it captured have been destroyed.
            m_Changed.notify_all();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Work;
    bool m_Busy = false;
    bool m_Held = false;
    bool m_Stop = false;
    // Declared last so that the lock, queue and flags are constructed before the thread starts
    // using them.
    std::thread m_Thread;
};

class FakeGameKit : public host::GameKit
{
public:
    struct Player : virtual host::GKPlayer
    {
        Player(FakeGameKit& kit, std::string alias, std::string id, bool isFriend = false)
            : kit(kit), alias(std::move(alias)), id(std::move(id)), isFriend(isFriend)
        {
        }
        std::string Alias() const override { return alias; }
        std::string PlayerID() const override { return id; }
        bool IsFriend() const override { return isFriend; }
        // The size is ignored. Image and error are copied now, so changing them after the request
        // does not alter its answer.
        void LoadPhoto(int, host::GKImageHandler handler) override
        {
            host::GKImage image = photo;
            host::GKError error = photoError;
            kit.worker.Post([handler, image, error] { handler(image, error); });
        }
        FakeGameKit& kit;
        std::string alias, id;
        bool isFriend;
        host::GKImage photo;
        host::GKError photoError;
    };

    struct FakeLocalPlayer : host::GKLocalPlayer, Player
    {
        explicit FakeLocalPlayer(FakeGameKit& kit) : Player(kit, "Me", "G:1") {}
        // These overrides forward to Player and give one final version of each method, whichever
        // base it is called through.
        std::string Alias() const override { return Player::Alias(); }
        std::string PlayerID() const override { return Player::PlayerID(); }
        bool IsFriend() const override { return false; }
        void LoadPhoto(int size, host::GKImageHandler handler) override { Player::LoadPhoto(size, std::move(handler)); }
        bool IsAuthenticated() const override { return authenticated; }
        bool IsUnderage() const override { return underage; }
        bool RespondsToSetAuthenticateHandler() const override { return true; }
        void SetAuthenticateHandler(std::function<void(host::ViewController*, const host::GKError&)> h) override
        {
            ++kit.calls;
            handler = std::move(h);
            // The framework answers with a sign-in controller first when one is set.
            host::ViewController* signIn = signInController;
            // The stored handler is looked up when the work runs, so a handler set again before
            // then is the one called. The controller is fixed at the time of the request and is
            // null when the test has set none.
            kit.worker.Post([this, signIn] { handler(signIn, host::GKError()); });
        }
        // Counted but not answered.
        void AuthenticateWithCompletionHandler(std::function<void(const host::GKError&)>) override { ++kit.calls; }
        bool RespondsToLoadFriendPlayers() const override { return true; }
        void LoadFriendPlayers(host::GKPlayersHandler h) override
        {
            std::vector<host::GKPlayerPtr> list = kit.friends;
            kit.worker.Post([h, list] { h(list, host::GKError()); });
        }
        void LoadFriends(std::function<void(const std::vector<std::string>&, const host::GKError&)>) override {}
        // The user signs in: the handler is called again without a controller.
        void SignIn()
        {
            // Takes effect at once on the calling thread, even while the worker is held; the
            // handler hears of it later. A handler must have been set before, because calling an
            // empty std::function throws.
            authenticated = true;
            kit.worker.Post([this] { handler(nullptr, host::GKError()); });
        }
        std::function<void(host::ViewController*, const host::GKError&)> handler;
        // Not owned: the test keeps the controller alive while it is in use.
        host::ViewController* signInController = nullptr;
        bool authenticated = false;
        bool underage = false;
    };

    struct Description : host::GKAchievementDescription
    {
        explicit Description(FakeGameKit& kit) : kit(kit) {}
        void LoadImage(host::GKImageHandler handler) override
        {
            host::GKImage i = image;
            host::GKError e = imageError;
            kit.worker.Post([handler, i, e] { handler(i, e); });
        }
        FakeGameKit& kit;
        host::GKImage image;
        host::GKError imageError;
    };

    struct Achievement : host::GKAchievement
    {
        explicit Achievement(FakeGameKit& kit) : kit(kit) {}
        void Report(std::function<void(const host::GKError&)> handler) override
        {
            // Recorded at the call, so a report that is answered with an error shows up too. The
            // fraction is cut off: 49.9 for an identifier a is recorded as a=49.
            kit.reported.push_back(identifier + "=" + std::to_string((int)percentComplete));
            host::GKError e = kit.reportError;
            kit.worker.Post([handler, e] { handler(e); });
        }
        FakeGameKit& kit;
    };

    struct Leaderboard : host::GKLeaderboard
    {
        explicit Leaderboard(FakeGameKit& kit) : kit(kit) {}
        bool IsLoading() const override { return false; }
        void LoadScores(host::GKScoresHandler handler) override
        {
            // For identifier wins, start 1, length 25, player scope 0, time scope 2 and two player
            // ids the entry reads: wins 1+25 p0 t2 players 2.
            kit.loads.push_back(identifier + " " + std::to_string(rangeStart) + "+" + std::to_string(rangeLength) + " p" +
                                std::to_string(playerScope) + " t" + std::to_string(timeScope) + " players " +
                                std::to_string(playerIDs.size()));
            std::vector<host::GKScorePtr> list = kit.scores;
            host::GKError e = kit.scoresError;
            kit.worker.Post([handler, list, e] { handler(list, e); });
        }
        FakeGameKit& kit;
    };

    // Classes exist unless the test names them in the missing set.
    bool HasClass(const char* name) const override { return missing.count(name) == 0; }
    std::shared_ptr<host::GKLocalPlayer> LocalPlayer() override { return local; }
    void LoadPlayersForIdentifiers(const std::vector<std::string>& ids, host::GKPlayersHandler handler) override
    {
        // Follows the order of the ids and skips unknown ones: with users A and B, asking for B,
        // X, A finds B, A. An id asked for twice is found twice. A prepared error is sent along
        // with whatever was found.
        std::vector<host::GKPlayerPtr> found;
        for (const std::string& id : ids)
            for (const host::GKPlayerPtr& p : users)
                if (p->PlayerID() == id)
                    found.push_back(p);
        host::GKError e = playersError;
        worker.Post([handler, found, e] { handler(found, e); });
    }
    void LoadAchievementDescriptions(std::function<void(const std::vector<host::GKAchievementDescriptionPtr>&, const host::GKError&)> h) override
    {
        std::vector<host::GKAchievementDescriptionPtr> list = descriptions;
        host::GKError e = descriptionsError;
        worker.Post([h, list, e] { h(list, e); });
    }
    void LoadAchievements(std::function<void(const std::vector<host::GKAchievementPtr>&, const host::GKError&)> h) override
    {
        ++achievementLoads;
        // Copies the list but not the achievements, so progress changed through the code's cache
        // is also visible in the test's own objects.
        std::vector<host::GKAchievementPtr> list = achievements;
        host::GKError e = achievementsError;
        worker.Post([h, list, e] { h(list, e); });
    }
    void ResetAchievements(std::function<void(const host::GKError&)> h) override
    {
        worker.Post([h] { h(host::GKError()); });
    }
    host::GKAchievementPtr MakeAchievement(const std::string& identifier) override
    {
        auto a = std::make_shared<Achievement>(*this);
        a->identifier = identifier;
        return a;
    }
    host::GKScorePtr MakeScore(const std::string& id) override
    {
        auto s = std::make_shared<host::GKScore>();
        s->leaderboardIdentifier = id;
        return s;
    }
    void ReportScores(const std::vector<host::GKScorePtr>& list, std::function<void(const host::GKError&)> h) override
    {
        // Goes into the same list as the achievement reports, in call order. The answer is always
        // success; reportError applies to achievements.
        for (const host::GKScorePtr& s : list)
            reported.push_back(s->leaderboardIdentifier + "=" + std::to_string(s->value));
        worker.Post([h] { h(host::GKError()); });
    }
    host::GKLeaderboardPtr MakeLeaderboard(const std::vector<host::GKPlayerPtr>* players) override
    {
        auto l = std::make_shared<Leaderboard>(*this);
        // Null means no player list was given, which leaves the ids for the caller to set.
        if (players)
            for (const host::GKPlayerPtr& p : *players)
                l->playerIDs.push_back(p->PlayerID());
        // Fixed values that a test can recognise when they reach the script callbacks.
        l->title = "Best";
        l->maxRange = 42;
        return l;
    }
    std::unique_ptr<host::GKGameCenterViewController> MakeGameCenterViewController() override
    {
        return std::make_unique<host::GKGameCenterViewController>();
    }

    FakeGameKitWorker worker;
    std::set<std::string> missing;
    // Made while the members below do not exist yet, which works because the player's constructor
    // merely keeps the reference to the fake.
    std::shared_ptr<FakeLocalPlayer> local = std::make_shared<FakeLocalPlayer>(*this);
    // The first list answers the local player's friends request; the second is searched when
    // players are looked up by id.
    std::vector<host::GKPlayerPtr> friends, users;
    host::GKError playersError;
    std::vector<host::GKAchievementDescriptionPtr> descriptions;
    host::GKError descriptionsError;
    std::vector<host::GKAchievementPtr> achievements;
    host::GKError achievementsError, reportError;
    std::vector<host::GKScorePtr> scores;
    host::GKError scoresError;
    // What reached the fake: authentication calls, reports, leaderboard loads.
    int calls = 0;
    int achievementLoads = 0;
    // Written on the thread that makes the request, which is the worker when one answer leads to
    // another request, so read them after Drain.
    std::vector<std::string> reported, loads;
};
