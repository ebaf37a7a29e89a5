/*
 * Simulates the wind that bends trees and writes it as shader properties. TickWind has GetWind
 * choose a wind for a tree, either the one shared through its asset or a local one near spherical
 * zones, and marks it as requested. The next Update feeds the requested winds the current zone
 * vectors and advances them, which refills their shader tables; FillWindProperties then copies a
 * table into a property sheet with the tree's own oscillator times. The manager's last update time
 * ties this together: it stamps the cached global vector and keeps a tree from stepping twice in
 * one update.
 */
#include "Runtime/Terrain/SpeedTreeWind.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
Vector3f Lerp3(const Vector3f& a, const Vector3f& b, float t)
{
    return a + (b - a) * t;
}

// A zero vector comes back as zero instead of being divided by its length; opposite directions
// that cancel out rely on this.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

float Clamp01(double v)
{
    return (float)std::min(1.0, std::max(0.0, v));
}

// Indexed by the same constants as the shader table, so the order here must match theirs: a
// swapped pair would send values to the wrong shader property.
const char* const kVectorNames[SpeedTreeWind::kShaderVectorCount] = {
    "_ST_WindVector",        "_ST_WindGlobal",       "_ST_WindBranch",           "_ST_WindBranchTwitch",
    "_ST_WindBranchWhip",    "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences",
    "_ST_WindLeaf1Ripple",   "_ST_WindLeaf1Tumble",  "_ST_WindLeaf1Twitch",      "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble",   "_ST_WindLeaf2Twitch",  "_ST_WindFrondRipple"};

// The vectors a global-only sheet carries, in its order.
const int kGlobalOnlyVectors[3] = {SpeedTreeWind::kWindVector, SpeedTreeWind::kWindGlobal, SpeedTreeWind::kWindBranchAdherences};

struct WindNames
{
    DuvoraDod::FastPropertyName enabled;
    DuvoraDod::FastPropertyName animation;
    DuvoraDod::FastPropertyName vectors[SpeedTreeWind::kShaderVectorCount];
    WindNames()
    {
        enabled.Init("_WindEnabled");
        animation.Init("_ST_WindAnimation");
        for (int i = 0; i < SpeedTreeWind::kShaderVectorCount; ++i)
            vectors[i].Init(kVectorNames[i]);
    }
};

// The names are set up on the first call, not during static initialization.
const WindNames& Names()
{
    static const WindNames names;
    return names;
}

// A property the sheet lacks has a negative offset and reads as 0.
float GetSheetFloat(const ShaderPropertySheet& sheet, DuvoraDod::FastPropertyName name)
{
    const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kFloat);
    return offset >= 0 ? sheet.GetFloat(offset) : 0.0f;
}

Vector4f GetSheetVector(const ShaderPropertySheet& sheet, DuvoraDod::FastPropertyName name)
{
    const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kVector);
    return offset >= 0 ? sheet.GetVector(offset) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

// Hash of a sheet without wind, index 0 for the full layout and 1 for the global-only one. Both
// are taken from sheets built by PrepareWindProperties, so a change to that layout carries over
// here by itself.
uint32_t EmptySheetHash(bool globalOnly)
{
    static uint32_t hashes[2] = {0, 0};
    static bool computed = false;
    if (!computed)
    {
        for (int kind = 0; kind < 2; ++kind)
        {
            ShaderPropertySheet sheet(kMemTerrain);
            SpeedTreeWindManager::PrepareWindProperties(sheet, kind == 1);
            hashes[kind] = sheet.ComputeHash();
        }
        computed = true;
    }
    return hashes[globalOnly ? 1 : 0];
}
}

// Blends from b at a draw of 0 to a at a draw of 1. All winds share the one generator, so the
// values a wind gets depend on how many draws came before.
float SpeedTreeWind::RandomFloat(float a, float b)
{
    static Rand generator(0);
    const float r = generator.GetFloat();
    return a * r + b * (1.0f - r);
}

// Reads a curve of ten evenly spaced points with linear interpolation. Strength 0.5 gives f = 4.5,
// the mean of points 4 and 5. Advance passes strengths already clamped to 0..1.
float SpeedTreeWind::Sample(const Curve& curve, float strength) const
{
    const float f = 9.0f * strength;
    const int i = (int)f;
    int i0 = i, i1 = i + 1;
    float a = f - (float)i;
    // Strength 1 gives i = 9, where i + 1 would read past the last point, so the last point is
    // used for both ends.
    if (i > 8)
    {
        i0 = i1 = 9;
        a = 0.0f;
    }
    else if (i < 0)
    {
        i0 = i1 = 0;
        a = 0.0f;
    }
    return (1.0f - a) * curve[i0] + a * curve[i1];
}

// Starts a transition only for the part whose target changed, so feeding the same vector at every
// update lets a running transition go on. It starts from the current value, not the old target, so
// a change halfway through causes no jump. Start times come from the wind's last Advance.
void SpeedTreeWind::SetDirectionAndStrength(const Vector4f& v)
{
    const double now = m_LastTime;
    const Vector3f direction(v.x, v.y, v.z);
    if (direction != m_TargetDirection)
    {
        m_TargetDirection = direction;
        // Maps the angle to 0..1: 1 for the same direction, 0 for the opposite one. A full
        // reversal takes the whole transition time, a right angle (c = 0.5) three quarters of it,
        // and a tiny turn about half.
        const float c = (Dot(m_CurrentDirection, direction) + 1.0f) * 0.5f;
        const float time = m_Params.directionTransitionTime;
        m_DirectionStartTime = now;
        m_DirectionEndTime = now + time * (1.0f - c) + time * 0.5f * c;
        m_StartDirection = m_CurrentDirection;
        // The way point halfway round the turn. For exactly opposite directions the sum is zero
        // and so is this vector; the normalized direction then keeps its start value for the first
        // half and flips to the target in the second.
        m_MiddleDirection = NormalizeOrZero((m_CurrentDirection + direction) * 0.5f);
    }
    if (v.w != m_TargetStrength)
    {
        m_StrengthStartTime = now;
        const float d = std::fabs(v.w - m_CurrentStrength);
        const float time = m_Params.strengthTransitionTime;
        // A larger change takes longer: a difference of 0.4 takes 0.4 + 0.5 * 0.6 = 0.7 of the
        // transition time, and a difference of 1 all of it.
        m_StrengthEndTime = now + time * d + time * 0.5f * (1.0f - d);
        m_StartStrength = m_CurrentStrength;
        m_TargetStrength = v.w;
    }
}

// Compares values, not times, so a new target that differs from the current value counts as a
// transition before any Advance has run.
bool SpeedTreeWind::InTransition() const
{
    return m_CurrentDirection != m_TargetDirection || m_CurrentStrength != m_TargetStrength;
}

// Adds the steps of the wind's latest Advance to the caller's own times. Each call adds them
// again, so it must run at most once per update; TickWind sees to that.
void SpeedTreeWind::ComputeOscillationTimes(float* times) const
{
    for (int k = 0; k < kOscillatorCount; ++k)
        times[k] += m_OscillatorSteps[k];
}

// A gust rises until m_GustRiseEnd, holds until m_GustFallStart and falls towards m_GustEnd. A new
// one may start after the end or during the hold, never during the rise or the fall.
void SpeedTreeWind::Gust(double time, double dt)
{
    if (time > m_GustEnd || (m_GustRiseEnd < time && time < m_GustFallStart))
    {
        // Both sides of the test scale with dt, so dt cancels out: a frequency of 20 starts a gust
        // in about one of five eligible calls. With dt = 0 none starts, since 0 < 0 is false.
        const float chance = RandomFloat(0.0f, (float)dt);
        if (chance < m_Params.gustFrequency * (float)dt * 0.01f)
        {
            m_GustStartTime = time;
            m_GustStartValue = m_Gust;
            float target = RandomFloat(m_Params.gustStrengthMin, m_Params.gustStrengthMax);
            // Leaves room for the steady wind: at strength 0.7 a drawn gust of 0.5 is cut to 0.3,
            // so the sum stays at 1.
            target = std::min(target, 1.0f - m_CurrentStrength);
            m_GustTarget = target;
            const float delta = std::fabs(target - m_CurrentStrength);
            // The same rule as for strength transitions: a delta of 0.5 gives 0.75 of the
            // transition time. The rise lasts one to two times this value and the fall two to
            // three times, each multiplied by its scale.
            const float rise = m_Params.strengthTransitionTime * delta + 0.5f * m_Params.strengthTransitionTime * (1.0f - delta);
            const float scale = target > m_Gust ? m_Params.gustRiseScale : m_Params.gustFallScale;
            m_GustRiseEnd = time + scale * RandomFloat(rise, 2.0f * rise);
            m_GustFallStart = m_GustRiseEnd + RandomFloat(m_Params.gustSustainMin, m_Params.gustSustainMax);
            m_GustEnd = m_GustFallStart + m_Params.gustFallScale * RandomFloat(2.0f * rise, 3.0f * rise);
        }
    }
    if (time < m_GustRiseEnd)
    {
        const double u = (time - m_GustStartTime) / (m_GustRiseEnd - m_GustStartTime);
        // A logistic curve in u, from about 0.002 at u = 0 through 0.5 at the middle to about
        // 0.998 at u = 1, so the gust starts and ends its rise gently. During the hold neither
        // branch runs and m_Gust keeps its last value.
        const double q = 1.0 / (1.0 + std::exp(-(6.0 * u - 6.0 * (1.0 - u))));
        m_Gust = (float)(m_GustTarget * q + m_GustStartValue * (1.0 - q));
    }
    else if (m_GustFallStart < time && m_GustEnd > 0.0 && m_GustEnd > m_GustFallStart)
    {
        const double u = (time - m_GustFallStart) / (m_GustEnd - m_GustFallStart);
        // The mean of a straight line and the logistic curve. The branch has no upper time limit:
        // past the end u exceeds 1, q soon does too, and the result turns negative for a positive
        // target.
        const double q = 0.5 * u + 0.5 / (1.0 + std::exp(-(6.0 * u - 6.0 * (1.0 - u))));
        m_Gust = (float)(m_GustTarget * (1.0 - q));
    }
    // This clamp is what keeps a finished gust at 0 while the fall formula goes on below it.
    m_Gust = std::min(1.0f, std::max(0.0f, m_Gust));
}

// Moves the wind to the given time and rewrites its shader table. The stages build on each other:
// gust, direction, strength, oscillators, then the table.
void SpeedTreeWind::Advance(bool enabled, double time)
{
    // A last time of -1 marks a wind that has not been advanced yet; its first step is 0 long
    // instead of jumping by the whole clock value.
    const double dt = m_LastTime == -1.0 ? 0.0 : time - m_LastTime;
    m_LastTime = time;
    Vector4f* table = m_ShaderTable;

    // The table gets values for no motion, with 1 for the height factor and exponent. Components
    // not assigned here keep what they had. The clock was already moved above, so switching the
    // wind on again causes no long step.
    if (!enabled)
    {
        table[kWindVector] = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        table[kWindGlobal] = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
        table[kWindBranch] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        table[kWindBranchTwitch] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        table[kWindBranchWhip].x = table[kWindBranchWhip].y = 0.0f;
        table[kWindBranchAnchor] = Vector4f(0.0f, 0.0f, 0.0f, table[kWindBranchAnchor].w);
        table[kWindBranchAdherences].x = table[kWindBranchAdherences].y = table[kWindBranchAdherences].z = 0.0f;
        table[kWindTurbulences].x = table[kWindTurbulences].y = 0.0f;
        for (int ripple : {kWindLeaf1Ripple, kWindLeaf2Ripple})
            table[ripple] = Vector4f(0.0f, 0.0f, 1.0f, table[ripple].w);
        for (int tumble : {kWindLeaf1Tumble, kWindLeaf2Tumble})
            table[tumble] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        for (int twitch : {kWindLeaf1Twitch, kWindLeaf2Twitch})
            table[twitch] = Vector4f(0.0f, 0.0f, 0.0f, table[twitch].w);
        table[kWindFrondRipple] = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }

    // Runs before the strength is updated, so the cap on a new gust uses the strength of the
    // previous Advance.
    if (m_Gusting)
        Gust(time, dt);

    {
        // With equal start and end times the direction goes straight to its target, which also
        // avoids dividing by zero.
        const float t = m_DirectionEndTime == m_DirectionStartTime
                            ? 1.0f
                            : Clamp01((time - m_DirectionStartTime) / (m_DirectionEndTime - m_DirectionStartTime));
        // The mean of linear and smoothstep easing: t = 0.25 gives 0.125 + 0.078 = 0.203, about
        // 41% of the way from the start to the middle direction.
        const float e = 0.5f * t + 0.5f * t * t * (3.0f - 2.0f * t);
        const Vector3f direction = e < 0.5f ? Lerp3(m_StartDirection, m_MiddleDirection, 2.0f * e)
                                            : Lerp3(m_MiddleDirection, m_TargetDirection, 2.0f * (e - 0.5f));
        m_CurrentDirection = NormalizeOrZero(direction);
    }
    {
        const float t = m_StrengthEndTime == m_StrengthStartTime
                            ? 0.0f
                            : Clamp01((time - m_StrengthStartTime) / (m_StrengthEndTime - m_StrengthStartTime));
        const float e = t * t * (3.0f - 2.0f * t);
        m_CurrentStrength = m_TargetStrength * e + m_StartStrength * (1.0f - e);
    }
    // The gust is added only here and not stored in m_CurrentStrength, so it cannot disturb the
    // strength transition. The clamp keeps every curve lookup below within 0..1.
    const float s = std::min(1.0f, std::max(0.0f, m_CurrentStrength + m_Gust));
    const SParams& p = m_Params;

    for (int k = 0; k < kOscillatorCount; ++k)
    {
        // Strength sets the speed of an oscillator, not its phase, so a change of wind never makes
        // a branch jump: dt = 0.02 and a curve value of 3 add 0.06. The step is kept for
        // ComputeOscillationTimes.
        m_OscillatorSteps[k] = (float)(dt * Sample(p.oscillatorCurves[k], s));
        m_OscillatorTimes[k] += m_OscillatorSteps[k];
    }
    // T[k] must land in the component that FillWindProperties overwrites with times[k + 1]. If the
    // two mappings differ, a tree's own time ends up in the wrong slot.
    const float* T = m_OscillatorTimes;

    // The height offset tilts the wind direction up or down before the anchor point is placed
    // along it.
    const Vector3f anchorDirection = NormalizeOrZero(m_CurrentDirection + Vector3f(0.0f, p.anchorHeightOffset, 0.0f));
    const Vector3f anchor = Vector3f(p.anchorPosition[0], p.anchorPosition[1], p.anchorPosition[2]) +
                            anchorDirection * p.anchorScale * p.anchorDistanceScale;
    const float anchorLength = Magnitude(anchor);

    const SBranchLevel& l1 = p.branchLevels[0];
    const SBranchLevel& l2 = p.branchLevels[1];
    const SWindGroup& g1 = p.leafGroups[0];
    const SWindGroup& g2 = p.leafGroups[1];
    // Inverts the value and scales it: 0.5 with sharpness 2 gives 2 * 2 * 10 = 40. Values near
    // zero give 0 instead of a huge quotient.
    auto sharp = [](float v, const SWindGroup& group) { return v < 1.0f / 8388608.0f ? 0.0f : (1.0f / v) * group.twitchSharpness * 10.0f; };

    table[kWindVector] = Vector4f(m_CurrentDirection, s);
    // Stores the reciprocal of the height; a height of 0 gives 1 instead of a division by zero.
    table[kWindGlobal] = Vector4f(T[0], Sample(p.globalCurves[0], s), p.globalHeight == 0.0f ? 1.0f : 1.0f / p.globalHeight,
                                  p.globalHeightExponent);
    table[kWindBranch] = Vector4f(T[1], Sample(l1.curves[0], s), T[2], Sample(l2.curves[0], s));
    table[kWindBranchTwitch] = Vector4f(l1.twitch, l1.twitchScale, l2.twitch, l2.twitchScale);
    table[kWindBranchWhip].x = Sample(l1.curves[2], s);
    table[kWindBranchWhip].y = Sample(l2.curves[2], s);
    // Direction in xyz and distance in w; an anchor at the origin has no direction and is stored
    // as zeros.
    table[kWindBranchAnchor] = anchorLength > 0.0f ? Vector4f(anchor / anchorLength, anchorLength) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    table[kWindBranchAdherences].x = Sample(p.globalCurves[1], s);
    // Options 3 and 9 choose, for the first and second branch level, whether the anchor scale also
    // multiplies the adherence.
    table[kWindBranchAdherences].y = Sample(l1.curves[1], s) * (p.options[3] ? p.anchorScale : 1.0f);
    table[kWindBranchAdherences].z = Sample(l2.curves[1], s) * (p.options[9] ? p.anchorScale : 1.0f);
    table[kWindTurbulences].x = l1.turbulence;
    table[kWindTurbulences].y = l2.turbulence;
    table[kWindLeaf1Ripple].x = T[3];
    table[kWindLeaf1Ripple].y = Sample(g1.curves[0], s);
    table[kWindLeaf1Ripple].z = g1.rippleScale;
    table[kWindLeaf1Tumble] = Vector4f(T[4], Sample(g1.curves[1], s), Sample(g1.curves[2], s), Sample(g1.curves[3], s));
    table[kWindLeaf1Twitch].x = Sample(g1.curves[4], s);
    table[kWindLeaf1Twitch].y = sharp(Sample(p.oscillatorCurves[5], s), g1);
    table[kWindLeaf1Twitch].z = T[5];
    table[kWindLeaf2Ripple].x = T[6];
    table[kWindLeaf2Ripple].y = Sample(g2.curves[0], s);
    table[kWindLeaf2Ripple].z = g2.rippleScale;
    table[kWindLeaf2Tumble] = Vector4f(T[7], Sample(g2.curves[1], s), Sample(g2.curves[2], s), Sample(g2.curves[3], s));
    table[kWindLeaf2Twitch].x = Sample(g2.curves[4], s);
    table[kWindLeaf2Twitch].y = sharp(Sample(p.oscillatorCurves[8], s), g2);
    table[kWindLeaf2Twitch].z = T[8];
    table[kWindFrondRipple] = Vector4f(T[9], Sample(p.frondCurve, s), p.frondTile, p.frondLighting);
}

SpeedTreeWindManager& SpeedTreeWindManager::GetInstance()
{
    static SpeedTreeWindManager manager;
    return manager;
}

SpeedTreeWindManager::~SpeedTreeWindManager()
{
    Reset();
}

// Frees the local winds, which the manager owns, but only forgets the global ones, which it does
// not. Dropping the cached vector matters because its time stamp could equal the reset time of 0.
void SpeedTreeWindManager::Reset()
{
    for (SpeedTreeLocalWind* local : m_LocalWinds)
        delete local;
    m_LocalWinds.clear();
    m_GlobalWinds.clear();
    m_HasCachedGlobalWind = false;
    m_CachedGlobalWind = Vector3f(0.0f, 0.0f, 0.0f);
    m_LastUpdateTime = 0.0f;
}

void SpeedTreeWindManager::AddGlobalWind(SpeedTreeWind* wind)
{
    // Removing first keeps one entry per wind, so that Update cannot advance it twice.
    RemoveGlobalWind(wind);
    m_GlobalWinds.emplace_back(wind, false);
}

void SpeedTreeWindManager::RemoveGlobalWind(SpeedTreeWind* wind)
{
    m_GlobalWinds.erase(std::remove_if(m_GlobalWinds.begin(), m_GlobalWinds.end(),
                                       [wind](const std::pair<SpeedTreeWind*, bool>& entry) { return entry.first == wind; }),
                        m_GlobalWinds.end());
}

// Sums the directional zones once per update time and reuses the result for every tree. The box is
// a point at the origin.
const Vector3f& SpeedTreeWindManager::GetCachedGlobalWindVector()
{
    if (!m_HasCachedGlobalWind || m_CachedGlobalWindTime != m_LastUpdateTime)
    {
        m_CachedGlobalWind = ComputeAccumulatedWindVector(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)),
                                                          WindZone::kDirectional);
        m_CachedGlobalWindTime = m_LastUpdateTime;
        m_HasCachedGlobalWind = true;
    }
    return m_CachedGlobalWind;
}

// Splits a vector into unit direction and strength: (3, 0, 4) becomes (0.6, 0, 0.8) and 5. A
// vector near zero has no usable direction, so the target direction stays and only the strength
// fades to 0.
void SpeedTreeWindManager::Feed(SpeedTreeWind& wind, const Vector3f& vector)
{
    const float magnitude = Magnitude(vector);
    if (magnitude > 0.000001f)
        wind.SetDirectionAndStrength(Vector4f(vector / magnitude, magnitude));
    else
        wind.SetDirectionAndStrength(Vector4f(wind.GetTargetDirection(), 0.0f));
}

void SpeedTreeWindManager::Update(float time)
{
    const Vector3f global = GetCachedGlobalWindVector();
    for (std::pair<SpeedTreeWind*, bool>& entry : m_GlobalWinds)
    {
        // A request counts for one update: the flag is cleared after use and GetWind must set it
        // again. Winds without a request skip Feed and Advance.
        if (entry.second)
        {
            Feed(*entry.first, global);
            entry.first->Advance(true, time);
            entry.second = false;
        }
        else
            entry.first->AdvanceWithoutUpdate(time);
    }
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        if (local->requested)
        {
            // A local wind follows the spherical zones at the bounds last given to GetWind, on top
            // of the global wind.
            Feed(local->wind, ComputeAccumulatedWindVector(local->bounds, WindZone::kSpherical) + global);
            local->wind.Advance(true, time);
            local->requested = false;
        }
        else
            local->wind.AdvanceWithoutUpdate(time);
    }
    // Set last: it outdates the cached global vector and lets every tree take its next oscillator
    // step.
    m_LastUpdateTime = time;
}

// Returns the wind a tree should use now, or null for none, and may create or delete the tree's
// local wind through the reference.
SpeedTreeWind* SpeedTreeWindManager::GetWind(const AABB& bounds, SpeedTreeLocalWind*& localWind, const SpeedTreeWindAsset* asset)
{
    const Vector3f global = GetCachedGlobalWindVector();
    std::pair<SpeedTreeWind*, bool>* entry = nullptr;
    if (asset != nullptr)
        for (std::pair<SpeedTreeWind*, bool>& candidate : m_GlobalWinds)
            if (candidate.first == &asset->wind)
            {
                SpeedTreeWind& wind = *candidate.first;
                // The shared wind is skipped only when it is calm, settled and no directional wind
                // blows. While it still fades out it stays in use, so trees come to rest smoothly.
                if (wind.GetTargetStrength() != 0.0f || wind.InTransition() || global != Vector3f(0.0f, 0.0f, 0.0f))
                {
                    candidate.second = true;
                    entry = &candidate;
                }
                break;
            }
    SpeedTreeWind* globalWind = entry != nullptr ? entry->first : nullptr;

    const Vector3f spherical = ComputeAccumulatedWindVector(bounds, WindZone::kSpherical);
    if (localWind == nullptr)
    {
        if (spherical == Vector3f(0.0f, 0.0f, 0.0f) || asset == nullptr)
            return globalWind;
        SpeedTreeLocalWind* created = new SpeedTreeLocalWind();
        // Copying the whole shared wind lets the tree go on from the same state. Without one, the
        // settings come from the asset, and Advance sets the clock that Feed needs for its
        // transition times.
        if (globalWind != nullptr)
            created->wind = *globalWind;
        else
        {
            created->wind.CopySettingsFrom(asset->wind);
            created->wind.Advance(true, m_LastUpdateTime);
        }
        Feed(created->wind, spherical + global);
        m_LocalWinds.insert(created);
        localWind = created;
    }

    // Refreshed on each call, since Update samples the spherical zones at these bounds.
    localWind->bounds = bounds;
    SpeedTreeWind& wind = localWind->wind;
    if (wind.InTransition())
    {
        localWind->requested = true;
        return &wind;
    }
    // No transition is running, so the target is the wind's actual state. It is kept while it
    // differs from the global wind by more than 0.00001; the lengths are compared squared, which
    // needs no square root.
    const Vector3f settled = wind.GetTargetDirection() * wind.GetTargetStrength();
    if (SqrMagnitude(global - settled) > 0.00001f * 0.00001f)
    {
        localWind->requested = true;
        return &wind;
    }
    // The local wind has eased back to the global wind: the tree follows that again.
    DeleteLocalWind(localWind);
    // Clears the caller's pointer too, since the object is gone.
    localWind = nullptr;
    return globalWind;
}

// times[0] holds the update time of the last step and entries 1 to 10 the tree's own oscillator
// times. A second call within the same update adds nothing; with no wind all entries are reset.
SpeedTreeWind* SpeedTreeWindManager::TickWind(SpeedTreeWindTimes& times, SpeedTreeLocalWind*& localWind, const AABB& bounds,
                                              const SpeedTreeWindAsset* asset)
{
    SpeedTreeWind* wind = GetWind(bounds, localWind, asset);
    if (wind != nullptr)
    {
        if (times[0] != m_LastUpdateTime)
        {
            times[0] = m_LastUpdateTime;
            wind->ComputeOscillationTimes(&times.values[1]);
        }
    }
    else
        times = SpeedTreeWindTimes();
    return wind;
}

void SpeedTreeWindManager::DeleteLocalWind(SpeedTreeLocalWind* localWind)
{
    // A tree may hand back a local wind the manager's reset has already freed.
    if (localWind != nullptr && m_LocalWinds.erase(localWind) == 1)
        delete localWind;
}

void SpeedTreeWindManager::PrepareWindProperties(ShaderPropertySheet& sheet, bool globalOnly)
{
    const WindNames& names = Names();
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    sheet.Clear(true);
    // One float plus 3 vectors, or one float plus all 15.
    sheet.ReservePropertyCount(globalOnly ? 4 : 16);
    sheet.SetFloat(names.enabled, 0.0f, false);
    if (globalOnly)
        for (int vector : kGlobalOnlyVectors)
            sheet.SetVector(names.vectors[vector], zero, false);
    else
        for (int vector = 0; vector < SpeedTreeWind::kShaderVectorCount; ++vector)
            sheet.SetVector(names.vectors[vector], zero, false);
}

void SpeedTreeWindManager::FillWindProperties(ShaderPropertySheet& sheet, bool globalOnly, const SpeedTreeWind* wind,
                                              const SpeedTreeWindTimes& times)
{
    const WindNames& names = Names();
    if (wind == nullptr)
    {
        // A sheet already in its empty state is recognized by its hash and left alone; this relies
        // on the hash being recomputed after each fill.
        if (sheet.GetHash() == EmptySheetHash(globalOnly))
            return;
        PrepareWindProperties(sheet, globalOnly);
        sheet.ComputeHash();
        return;
    }
    sheet.SetFloat(names.enabled, 1.0f, false);
    const Vector4f* table = wind->GetShaderTable();
    if (globalOnly)
    {
        for (int vector : kGlobalOnlyVectors)
        {
            Vector4f value = table[vector];
            // The oscillator time is dropped here and `times` is not used, so trees sharing a wind
            // get identical values.
            if (vector == SpeedTreeWind::kWindGlobal)
                value.x = 0.0f;
            sheet.SetVector(names.vectors[vector], value, false);
        }
    }
    else
    {
        // The table belongs to a wind that several trees may share, so the tree's times go into a
        // copy.
        Vector4f copy[SpeedTreeWind::kShaderVectorCount];
        std::copy(table, table + SpeedTreeWind::kShaderVectorCount, copy);
        // The tree's own oscillator times replace the wind's.
        copy[SpeedTreeWind::kWindGlobal].x = times[1];
        copy[SpeedTreeWind::kWindBranch].x = times[2];
        copy[SpeedTreeWind::kWindBranch].z = times[3];
        copy[SpeedTreeWind::kWindLeaf1Ripple].x = times[4];
        copy[SpeedTreeWind::kWindLeaf1Tumble].x = times[5];
        copy[SpeedTreeWind::kWindLeaf1Twitch].z = times[6];
        copy[SpeedTreeWind::kWindLeaf2Ripple].x = times[7];
        copy[SpeedTreeWind::kWindLeaf2Tumble].x = times[8];
        copy[SpeedTreeWind::kWindLeaf2Twitch].z = times[9];
        copy[SpeedTreeWind::kWindFrondRipple].x = times[10];
        for (int vector = 0; vector < SpeedTreeWind::kShaderVectorCount; ++vector)
            sheet.SetVector(names.vectors[vector], copy[vector], false);
    }
    sheet.ComputeHash();
}

// Derives a global-only sheet from another sheet instead of from a wind. Properties the source
// lacks become 0, and the oscillator time is dropped as in FillWindProperties.
void SpeedTreeWindManager::FillGlobalWindOnlyPropertiesFrom(ShaderPropertySheet& destination, const ShaderPropertySheet& source)
{
    const WindNames& names = Names();
    PrepareWindProperties(destination, true);
    destination.SetFloat(names.enabled, GetSheetFloat(source, names.enabled), false);
    for (int vector : kGlobalOnlyVectors)
    {
        Vector4f value = GetSheetVector(source, names.vectors[vector]);
        if (vector == SpeedTreeWind::kWindGlobal)
            value.x = 0.0f;
        destination.SetVector(names.vectors[vector], value, false);
    }
}

void WindUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the update runs at time 0.
    SpeedTreeWindManager::GetInstance().Update(time != nullptr ? (float)time->GetCurTime() : 0.0f);
}
