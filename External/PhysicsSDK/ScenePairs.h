#pragma once
// A scene's shape pairs: the filter shader's cached answers, the pairs touching after each step,
// and the reports found by comparing them with the step before. Internal to the layer.
//
// Threads: the step thread filters and compares while the owning thread waits; the owning
// thread forgets shapes and actors, and delivers the reports, between steps.

#include "External/PhysicsSDK/SimulationEvents.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class btDispatcher;
struct btManifoldPoint;

namespace PhysicsSDK {

class RigidActor;
class Scene;
class Shape;

struct PairKey
{
    uint64_t first, second;   // shape serials, lower first
    bool operator==(const PairKey& o) const { return first == o.first && second == o.second; }
    bool operator<(const PairKey& o) const { return first != o.first ? first < o.first : second < o.second; }
};

struct PairKeyHash
{
    size_t operator()(const PairKey& k) const { return size_t(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
};

struct FilteredPair
{
    Shape* shapes[2];        // in key order
    PairFlags flags = 0;
    bool trigger = false;    // one of the two is a trigger shape
    bool participates = false;
    bool solve = false;
};

class ScenePairs
{
public:
    explicit ScenePairs(Scene& scene) : mScene(scene) {}

    static PairKey KeyOf(const Shape& a, const Shape& b);
    // The cached answer for the pair, running the filter shader the first time.
    const FilteredPair& filter(Shape& a, Shape& b);

    // Step thread, after collision detection: takes the touching pairs from the manifolds and
    // removes the points of pairs that are not solved.
    void classifyManifolds(btDispatcher& dispatcher);
    // Step thread, after the solver: contact points with their impulses, and the reports.
    void finishStep(btDispatcher& dispatcher);

    // Owning thread, between steps.
    void forgetShape(Shape& shape, bool actorRemoved);
    // The actor leaves the scene and may be freed before the reports already queued for it are
    // delivered: they name it as removed, which callers must not read.
    void forgetActor(const RigidActor& actor);
    void forgetFilter(const Shape& shape);
    void deliver(SimulationEventCallback* callback);

private:
    struct Touch
    {
        Shape* shapes[2];
        RigidActor* actors[2];
        PairFlags flags;
        bool trigger;
        std::vector<ContactPairPoint> points;
    };
    struct ContactReport
    {
        PairKey key;
        uint64_t actorSerials[2];   // the actors may be gone by delivery
        ContactPairHeader header;
        ContactPair pair;
        std::vector<ContactPairPoint> points;
    };

    Touch& touch(const FilteredPair& pair);
    void addPoint(Touch& touch, const btManifoldPoint& point, bool swapped, bool withImpulse);
    void carryDormantPairs();
    void reportTouch(const PairKey& key, const Touch& touch, PairFlag::Enum change, uint16_t pairFlags,
                     uint16_t headerFlags);

    Scene& mScene;
    std::unordered_map<PairKey, FilteredPair, PairKeyHash> mFiltered;
    std::unordered_map<PairKey, Touch, PairKeyHash> mTouching;
    std::unordered_map<PairKey, Touch, PairKeyHash> mPreviousTouching;
    std::vector<TriggerPair> mTriggerReports;
    std::vector<ContactReport> mContactReports;
};

} // namespace PhysicsSDK
