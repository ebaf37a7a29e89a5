#pragma once

#include <set>
#include <utility>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class ShaderPropertySheet;

// The wind model of one wind source for trees whose vertex shaders animate branches, leaves and
// fronds from fifteen wind vectors: it eases its direction and strength towards new targets,
// adds random gusts, samples strength-indexed response curves and accumulates ten oscillator
// times.
//
// Threads: main thread.
class SpeedTreeWind
{
public:
    enum
    {
        kCurveSize = 10,
        kOscillatorCount = 10,
        kShaderVectorCount = 15,
        kOptionCount = 28
    };
    typedef float Curve[kCurveSize];

    enum ShaderVector
    {
        kWindVector,
        kWindGlobal,
        kWindBranch,
        kWindBranchTwitch,
        kWindBranchWhip,
        kWindBranchAnchor,
        kWindBranchAdherences,
        kWindTurbulences,
        kWindLeaf1Ripple,
        kWindLeaf1Tumble,
        kWindLeaf1Twitch,
        kWindLeaf2Ripple,
        kWindLeaf2Tumble,
        kWindLeaf2Twitch,
        kWindFrondRipple
    };

    struct SBranchLevel
    {
        Curve curves[3] = {};
        float turbulence = 0.3f;
        float twitch = 0.75f;
        float twitchScale = 0.3f;
    };

    struct SWindGroup
    {
        Curve curves[5] = {};
        float twitchSharpness = 20.0f;
        float unused[4] = {1.0f, 1.0f, 0.3f, 0.005f};
        float rippleScale = 1.0f;
    };

    // The parameters a wind asset fills; copied whole by CopySettingsFrom.
    struct SParams
    {
        float strengthTransitionTime = 5.0f;
        float directionTransitionTime = 2.5f;
        float anchorHeightOffset = 0.0f;
        float anchorDistanceScale = 1.0f;
        Curve oscillatorCurves[kOscillatorCount] = {};
        float globalHeight = 50.0f;
        float globalHeightExponent = 2.0f;
        Curve globalCurves[2] = {};
        SBranchLevel branchLevels[2];
        SWindGroup leafGroups[2];
        Curve frondCurve = {};
        float frondTile = 10.0f;
        float frondLighting = 1.0f;
        float unused[10] = {0.005f, 9.0f, 32.0f, 0.4f, 0.05f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
        float gustFrequency = 0.0f;
        float gustStrengthMin = 0.5f;
        float gustStrengthMax = 1.0f;
        float gustSustainMin = 1.0f;
        float gustSustainMax = 4.0f;
        float gustRiseScale = 1.0f;
        float gustFallScale = 1.0f;
        float anchorPosition[3] = {0.0f, 0.0f, 0.0f};
        float anchorScale = 0.0f;
        bool options[kOptionCount] = {};
    };

    // v.xyz a unit direction, v.w a strength (above 1 allowed: the total is clamped).
    void SetDirectionAndStrength(const Vector4f& v);
    void Advance(bool enabled, double time);
    void AdvanceWithoutUpdate(double time) { m_LastTime = time; }
    bool InTransition() const;
    void ComputeOscillationTimes(float* times) const;
    void CopySettingsFrom(const SpeedTreeWind& other) { m_Params = other.m_Params; }
    const Vector4f* GetShaderTable() const { return m_ShaderTable; }

    SParams& GetParams() { return m_Params; }
    const SParams& GetParams() const { return m_Params; }
    void SetGusting(bool gusting) { m_Gusting = gusting; }
    float GetCurrentStrength() const { return m_CurrentStrength; }
    const Vector3f& GetCurrentDirection() const { return m_CurrentDirection; }
    float GetTargetStrength() const { return m_TargetStrength; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetGust() const { return m_Gust; }
    const float* GetOscillatorSteps() const { return m_OscillatorSteps; }
    const float* GetOscillatorTimes() const { return m_OscillatorTimes; }
    double GetLastTime() const { return m_LastTime; }

    // The one generator all winds draw from: a * r + b * (1 - r) for one draw r.
    static float RandomFloat(float a, float b);

private:
    float Sample(const Curve& curve, float strength) const;
    void Gust(double time, double dt);

    SParams m_Params;
    float m_CurrentStrength = 0.0f;
    Vector3f m_CurrentDirection = Vector3f(1.0f, 0.0f, 0.0f);
    double m_LastTime = -1.0;
    bool m_Gusting = false;
    float m_Gust = 0.0f;
    double m_GustTarget = 0.0, m_GustRiseEnd = 0.0, m_GustEnd = 0.0, m_GustStartTime = 0.0, m_GustStartValue = 1.0,
           m_GustFallStart = 0.0;
    float m_TargetStrength = 0.0f, m_StartStrength = 0.0f;
    double m_StrengthStartTime = 0.0, m_StrengthEndTime = 0.0;
    Vector3f m_TargetDirection = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f m_MiddleDirection = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f m_StartDirection = Vector3f(1.0f, 0.0f, 0.0f);
    double m_DirectionStartTime = 0.0, m_DirectionEndTime = 0.0;
    float m_OscillatorSteps[kOscillatorCount] = {};
    float m_OscillatorTimes[kOscillatorCount] = {};
    Vector4f m_ShaderTable[kShaderVectorCount] = {};
};

// A wind asset embeds the wind whose parameters it fills. This system has no such asset class:
// trees without one take the wind zones' wind instead, and the type only carries the wind to
// the manager's queries.
struct SpeedTreeWindAsset
{
    // The class name references to wind assets are stored and looked up under.
    static const char* GetClassStringStatic() { return "SpeedTreeWindAsset"; }

    SpeedTreeWind wind;
};

// Per tree: [0] the manager time of the last accumulation, [1..10] the tree's oscillator times.
struct SpeedTreeWindTimes
{
    float values[11] = {};
    float& operator[](int i) { return values[i]; }
    float operator[](int i) const { return values[i]; }
};

// A tree's private wind near spherical zones.
struct SpeedTreeLocalWind
{
    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    SpeedTreeWind wind;
    bool requested = false;
};

// The wind sources the wind zones drive: one global wind per wind asset (directional zones) and
// a local wind per tree near spherical zones. Once a frame (the player loop's wind slot) each
// requested source is fed the current zone wind and advanced; the others only keep their clock.
//
// Threads: main thread.
class SpeedTreeWindManager
{
public:
    static SpeedTreeWindManager& GetInstance();
    ~SpeedTreeWindManager();

    void Update(float time);
    // The wind for a tree's box, creating, keeping or releasing its local wind.
    SpeedTreeWind* GetWind(const AABB& bounds, SpeedTreeLocalWind*& localWind, const SpeedTreeWindAsset* asset);
    // GetWind, and the tree's oscillator times advanced once per manager update.
    SpeedTreeWind* TickWind(SpeedTreeWindTimes& times, SpeedTreeLocalWind*& localWind, const AABB& bounds,
                            const SpeedTreeWindAsset* asset);
    // Frees a local wind of this manager's; one it no longer holds (freed by Reset) is left.
    void DeleteLocalWind(SpeedTreeLocalWind* localWind);
    const Vector3f& GetCachedGlobalWindVector();

    static void PrepareWindProperties(ShaderPropertySheet& sheet, bool globalOnly);
    static void FillWindProperties(ShaderPropertySheet& sheet, bool globalOnly, const SpeedTreeWind* wind,
                                   const SpeedTreeWindTimes& times);
    static void FillGlobalWindOnlyPropertiesFrom(ShaderPropertySheet& destination, const ShaderPropertySheet& source);

    // The global wind of an asset (no asset class registers one in this system).
    void AddGlobalWind(SpeedTreeWind* wind);
    void RemoveGlobalWind(SpeedTreeWind* wind);
    size_t GetLocalWindCount() const { return m_LocalWinds.size(); }
    float GetLastUpdateTime() const { return m_LastUpdateTime; }
    // Forgets every wind source (module clean-up, tests).
    void Reset();

private:
    static void Feed(SpeedTreeWind& wind, const Vector3f& vector);

    std::vector<std::pair<SpeedTreeWind*, bool>> m_GlobalWinds;
    std::set<SpeedTreeLocalWind*> m_LocalWinds;
    Vector3f m_CachedGlobalWind = Vector3f(0.0f, 0.0f, 0.0f);
    float m_CachedGlobalWindTime = -1.0f;
    bool m_HasCachedGlobalWind = false;
    float m_LastUpdateTime = 0.0f;
};

// The player loop's wind step: the manager's update at the current time.
void WindUpdate();
