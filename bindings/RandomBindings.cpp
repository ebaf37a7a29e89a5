#include "bindings/RandomBindings.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Misc/ScriptingRand.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

static_assert(sizeof(Vector2f) == 8, "Vector2f must match the script Vector2");

namespace
{
// 2 pi as the float range from 0 to 2 pi forms its angles.
const float kTwoPi = 6.28318548f;
// Below this length the four-component rotation has no direction (Vector3f::epsilon).
const float kRotationEpsilon = 1e-5f;

uint32_t Draw()
{
    return GetScriptingRand().Get();
}

float DrawUnit()
{
    return GetScriptingRand().GetFloat();
}

// The float range from 0 to 2 pi at one draw: u * 0 + (1 - u) * 2 pi.
float DrawAngle()
{
    return (1.0f - DrawUnit()) * kTwoPi;
}

// Negating all four keeps the rotation and puts w on the non-negative side.
void MakeWNonNegative(Quaternionf& q)
{
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
}
}

int Random_Get_Custom_PropSeed()
{
    return (int)GetScriptingRand().x;
}

void Random_Set_Custom_PropSeed(int seed)
{
    GetScriptingRand().SetSeed((uint32_t)seed);
}

float Random_CUSTOM_Range(float min, float max)
{
    const float u = DrawUnit();
    return u * min + (1.0f - u) * max;
}

int Random_CUSTOM_RandomRangeInt(int min, int max)
{
    // Differences and sums in unsigned 32-bit arithmetic: the full int range has a span that
    // does not fit a signed int.
    if (min < max)
    {
        const uint32_t span = (uint32_t)max - (uint32_t)min;
        return (int)((uint32_t)min + Draw() % span);
    }
    if (min > max)
    {
        const uint32_t span = (uint32_t)min - (uint32_t)max;
        return (int)((uint32_t)min - Draw() % span);
    }
    return min;
}

float Random_Get_Custom_PropValue()
{
    return DrawUnit();
}

void Random_CUSTOM_INTERNAL_get_onUnitSphere(Vector3f& value)
{
    const float u = DrawUnit();
    const float z = (1.0f - u) - u;
    const float angle = DrawAngle();
    const float r = std::sqrt(1.0f - z * z);
    value = Vector3f(r * std::cos(angle), r * std::sin(angle), z);
}

void Random_CUSTOM_INTERNAL_get_insideUnitSphere(Vector3f& value)
{
    const float u = DrawUnit();
    const float z = (1.0f - u) - u;
    const float angle = DrawAngle();
    const float r = std::sqrt(1.0f - z * z);
    // The cube root of a uniform draw spreads the points evenly through the volume.
    const float s = std::pow(DrawUnit(), 0.333333343f);
    value = Vector3f(s * r * std::cos(angle), s * r * std::sin(angle), s * z);
}

void Random_CUSTOM_GetRandomUnitCircle(Vector2f& value)
{
    const float angle = DrawAngle();
    const float r = std::sqrt(1.0f - DrawUnit());
    value = Vector2f(std::cos(angle) * r, std::sin(angle) * r);
}

void Random_CUSTOM_INTERNAL_get_rotation(Quaternionf& value)
{
    float a[4];
    for (float& component : a)
        component = 1.0f - 2.0f * DrawUnit();
    const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]);
    if (length < kRotationEpsilon)
    {
        value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    value = Quaternionf(a[0] / length, a[1] / length, a[2] / length, a[3] / length);
    MakeWNonNegative(value);
}

void Random_CUSTOM_INTERNAL_get_rotationUniform(Quaternionf& value)
{
    const float v = 1.0f - DrawUnit();
    const float a1 = DrawAngle();
    const float a2 = DrawAngle();
    const float s1 = std::sqrt(1.0f - v);
    const float s2 = std::sqrt(v);
    value = Quaternionf(s1 * std::sin(a1), s1 * std::cos(a1), s2 * std::sin(a2), s2 * std::cos(a2));
    MakeWNonNegative(value);
}

namespace
{
#define DERUD_RANDOM_ICALL(member, body) {"VuzerAroved.Random::" member, reinterpret_cast<const void*>(&body)}

struct RandomInternalCall
{
    const char* name;
    const void* function;
};

const RandomInternalCall kRandomInternalCalls[] = {
    DERUD_RANDOM_ICALL("get_seed", Random_Get_Custom_PropSeed),
    DERUD_RANDOM_ICALL("set_seed", Random_Set_Custom_PropSeed),
    DERUD_RANDOM_ICALL("Range", Random_CUSTOM_Range),
    DERUD_RANDOM_ICALL("RandomRangeInt", Random_CUSTOM_RandomRangeInt),
    DERUD_RANDOM_ICALL("get_value", Random_Get_Custom_PropValue),
    DERUD_RANDOM_ICALL("INTERNAL_get_insideUnitSphere", Random_CUSTOM_INTERNAL_get_insideUnitSphere),
    DERUD_RANDOM_ICALL("GetRandomUnitCircle", Random_CUSTOM_GetRandomUnitCircle),
    DERUD_RANDOM_ICALL("INTERNAL_get_onUnitSphere", Random_CUSTOM_INTERNAL_get_onUnitSphere),
    DERUD_RANDOM_ICALL("INTERNAL_get_rotation", Random_CUSTOM_INTERNAL_get_rotation),
    DERUD_RANDOM_ICALL("INTERNAL_get_rotationUniform", Random_CUSTOM_INTERNAL_get_rotationUniform),
};

#undef DERUD_RANDOM_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterRandomBindings()
{
    for (const RandomInternalCall& call : kRandomInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sRandomBindingsRegistration(&RegisterRandomBindings);
}
