// Sphere casts against a terrain: 256 landings (a cast 40 m down from above the hills) and 64
// long casts (200 m diagonally, 4 m up, over the valleys until a hill blocks them) over a 513 x 513
// field of rolling hills a metre apart, through the SDK's single-geometry sweep, against the
// anchor of Bullet's own convex sweep of the same spheres against its height-field shape over the
// same heights.
#include "External/PhysicsSDK/Benchmarks/BenchmarkSupport.h"
#include "External/PhysicsSDK/PhysicsSDK.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace PhysicsSDK;

namespace {
constexpr uint32_t kSide = 513;
constexpr float kHeightScale = 0.001f;   // millimetres
constexpr float kRadius = 0.5f;


struct Cast
{
    Vec3 from, dir;
    float distance;
};

struct Terrain : PhysicsSDKBench::SdkRoot
{
    Terrain()
    {
        std::vector<HeightFieldSample> samples(size_t(kSide) * kSide);
        columnMajor.resize(samples.size());
        for (uint32_t r = 0; r < kSide; ++r)
            for (uint32_t c = 0; c < kSide; ++c)
            {
                const float metres = 3.0f + 2.5f * std::sin(float(r) * 0.05f) * std::cos(float(c) * 0.07f);
                const int16_t h = int16_t(std::lround(metres / kHeightScale));
                samples[size_t(r) * kSide + c].height = h;
                columnMajor[size_t(c) * kSide + r] = h;
                lowest = std::min(lowest, float(h) * kHeightScale);
                highest = std::max(highest, float(h) * kHeightScale);
            }
        HeightFieldDesc desc;
        desc.nbRows = desc.nbColumns = kSide;
        desc.samples.data = samples.data();
        desc.samples.stride = sizeof(HeightFieldSample);
        field = physics->createHeightField(desc);

        // Bullet centres its field on its origin: the object stands at the grid's centre.
        bulletField = std::make_unique<btHeightfieldTerrainShape>(int(kSide), int(kSide), columnMajor.data(), kHeightScale,
                                                                  lowest, highest, 1, true);
        object.setCollisionShape(bulletField.get());
        const float half = 0.5f * float(kSide - 1);
        object.getWorldTransform().setOrigin(btVector3(half, 0.5f * (lowest + highest), half));

        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(10, float(kSide) - 10);
        for (int i = 0; i < 256; ++i)
            landings.push_back({Vec3(across(random), 20, across(random)), Vec3(0, -1, 0), 40});
        for (int i = 0; i < 64; ++i)
        {
            const float a = across(random);
            long_.push_back({Vec3(a * 0.2f, 4.0f, a * 0.2f), Vec3(1, 0, 1.0f + 0.01f * float(i)).getNormalized(), 200});
        }
    }
    ~Terrain()
    {
        field->release();
    }
    HeightField* field;
    std::vector<int16_t> columnMajor;
    float lowest = 1e9f, highest = -1e9f;
    std::unique_ptr<btHeightfieldTerrainShape> bulletField;
    btCollisionObject object;
    std::vector<Cast> landings, long_;
};

Terrain& TheTerrain()
{
    static Terrain terrain;
    return terrain;
}

// Runs the casts, each answering its hit distance or a negative value for none; the hits and their
// mean distance are reported so the SDK's and the anchor's answers can be compared.
template <class CastOne>
void RunCasts(benchmark::State& state, const std::vector<Cast>& casts, CastOne&& castOne)
{
    float total = 0;
    int hits = 0;
    for (auto _ : state)
    {
        total = 0;
        hits = 0;
        for (const Cast& c : casts)
        {
            const float d = castOne(c);
            if (d >= 0)
            {
                total += d;
                ++hits;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["hits"] = double(hits);
    state.counters["mean distance"] = hits ? total / float(hits) : 0;
    state.SetItemsProcessed(state.iterations() * int64_t(casts.size()));
}

void RunSdk(benchmark::State& state, const std::vector<Cast>& casts)
{
    const HeightFieldGeometry ground(TheTerrain().field, 0, kHeightScale, 1.0f, 1.0f);
    const SphereGeometry ball(kRadius);
    RunCasts(state, casts, [&](const Cast& c) {
        SweepHit hit;
        return GeometryQuery::sweep(c.dir, c.distance, ball, Transform(c.from), ground, Transform(), hit) ? hit.distance : -1.0f;
    });
}

void RunBullet(benchmark::State& state, const std::vector<Cast>& casts)
{
    Terrain& t = TheTerrain();
    btSphereShape ball(kRadius);
    RunCasts(state, casts, [&](const Cast& c) {
        const btVector3 from(c.from.x, c.from.y, c.from.z);
        const btVector3 to = from + btVector3(c.dir.x, c.dir.y, c.dir.z) * c.distance;
        btTransform start, end;
        start.setIdentity();
        end.setIdentity();
        start.setOrigin(from);
        end.setOrigin(to);
        btCollisionWorld::ClosestConvexResultCallback result(from, to);
        btCollisionWorld::objectQuerySingle(&ball, start, end, &t.object, t.bulletField.get(), t.object.getWorldTransform(),
                                            result, 0);
        return result.hasHit() ? float(result.m_closestHitFraction) * c.distance : -1.0f;
    });
}

void BM_TerrainLandings_SDK(benchmark::State& state) { RunSdk(state, TheTerrain().landings); }
void BM_TerrainLandings_BulletAnchor(benchmark::State& state) { RunBullet(state, TheTerrain().landings); }
void BM_TerrainLongCasts_SDK(benchmark::State& state) { RunSdk(state, TheTerrain().long_); }
void BM_TerrainLongCasts_BulletAnchor(benchmark::State& state) { RunBullet(state, TheTerrain().long_); }

} // namespace

BENCHMARK(BM_TerrainLandings_SDK);
BENCHMARK(BM_TerrainLandings_BulletAnchor);
BENCHMARK(BM_TerrainLongCasts_SDK);
BENCHMARK(BM_TerrainLongCasts_BulletAnchor);
