#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Fuzz/Physics2DFuzzEntries.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

// The entry of the 2D collider and body fuzz harness (Fuzz/Collider2DFuzzer.cpp, `make fuzz`),
// also called by the corpus replay test: the input read by each reader into a fresh box, circle,
// edge and polygon collider and a fresh body, each made consistent as after loading; then what
// was read is given to live colliders on a game object, which build their shapes. The object
// model (with message handlers) and the 2D world must be up. Null when what must hold held.
namespace physics2dfuzz
{
inline bool Finite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

inline const char* CheckColliderBase(const Collider2D& collider)
{
    if (!InRange(collider.GetDensity(), 0.0f, Collider2D::kMaximumDensity))
        return "a density outside its clamp";
    if (!Finite(collider.GetOffset()))
        return "a non-finite offset after loading";
    return nullptr;
}

inline const char* CheckBox(const BoxCollider2D& box)
{
    if (!Finite(box.GetSize()) || box.GetSize().x < BoxCollider2D::kMinimumSize || box.GetSize().y < BoxCollider2D::kMinimumSize)
        return "a box size that is not finite or below the minimum";
    return CheckColliderBase(box);
}

inline const char* CheckCircle(const CircleCollider2D& circle)
{
    if (!InRange(circle.GetRadius(), CircleCollider2D::kMinimumRadius, CircleCollider2D::kMaximumRadius))
        return "a radius outside its clamp";
    return CheckColliderBase(circle);
}

inline const char* CheckEdge(const EdgeCollider2D& edge)
{
    return CheckColliderBase(edge);
}

inline const char* CheckPolygon(const PolygonCollider2D& polygon)
{
    return CheckColliderBase(polygon);
}

inline const char* CheckBody(const Rigidbody2D& body)
{
    if (!InRange(body.GetMass(), 0.0001f, Rigidbody2D::kMaximumValue) || !InRange(body.GetDrag(), 0.0f, Rigidbody2D::kMaximumValue) ||
        !InRange(body.GetAngularDrag(), 0.0f, Rigidbody2D::kMaximumValue) ||
        !InRange(body.GetGravityScale(), -Rigidbody2D::kMaximumValue, Rigidbody2D::kMaximumValue))
        return "a body value outside its clamp";
    if (body.GetInterpolation() > 2 || body.GetSleepMode() > 2 || body.GetCollisionDetectionMode() > 1)
        return "a body mode outside its values";
    return nullptr;
}

// Every built fixture is a shape the library can use: finite, and a polygon of 3 to 8 corners.
inline const char* CheckBuiltShapes(const Collider2D& collider)
{
    if (collider.GetErrorState() < 0 || collider.GetErrorState() > 2)
        return "an error state outside 0..2";
    for (const b2Fixture* fixture : collider.GetFixtures())
    {
        const b2Shape& shape = *fixture->GetShape();
        if (!std::isfinite(shape.m_radius) || shape.m_radius <= 0.0f)
            return "a shape with a bad radius";
        if (shape.GetType() == b2Shape::e_polygon)
        {
            const b2PolygonShape& polygon = static_cast<const b2PolygonShape&>(shape);
            if (polygon.m_count < 3 || polygon.m_count > b2_maxPolygonVertices)
                return "a polygon of a bad corner count";
            for (int i = 0; i < polygon.m_count; ++i)
                if (!polygon.m_vertices[i].IsValid())
                    return "a polygon with a non-finite corner";
        }
        else if (shape.GetType() == b2Shape::e_edge)
        {
            const b2EdgeShape& edge = static_cast<const b2EdgeShape&>(shape);
            if (!edge.m_vertex1.IsValid() || !edge.m_vertex2.IsValid())
                return "an edge with a non-finite end";
        }
    }
    return nullptr;
}

// A live game object carrying a collider of class T, removed again by the caller.
template<class T>
T& LiveCollider(Derud::GameObject*& owner, const char* className)
{
    owner = &CreateGameObject("Fuzzed", "Transform", className, nullptr);
    return *owner->QueryComponent<T>();
}

// What was read, given to a live collider through its setters.
inline void Apply(const BoxCollider2D& read, BoxCollider2D& live)
{
    live.SetOffset(read.GetOffset());
    live.SetSize(read.GetSize());
}

inline void Apply(const CircleCollider2D& read, CircleCollider2D& live)
{
    live.SetOffset(read.GetOffset());
    live.SetRadius(read.GetRadius());
}

inline void Apply(const EdgeCollider2D& read, EdgeCollider2D& live)
{
    live.SetOffset(read.GetOffset());
    live.SetPoints(read.GetPoints().data(), read.GetPointCount());
}

inline void Apply(const PolygonCollider2D& read, PolygonCollider2D& live)
{
    live.SetOffset(read.GetOffset());
    live.GetPoly().GetPaths() = read.GetPoly().GetPaths();
    live.RefreshPoly();
}

template<class T>
const char* ReadBuildAndCheck(int reader, const uint8_t* data, size_t size, const char* typeName, const char* (*check)(const T&))
{
    T* read = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    const size_t end = ReadWith(reader, data, size, *read, typeName);
    read->CheckConsistency();
    const char* failure = end > size ? "a reader ended past the input" : check(*read);
    if (failure == nullptr)
    {
        Derud::GameObject* owner = nullptr;
        T& live = LiveCollider<T>(owner, typeName);
        Apply(*read, live);
        failure = CheckBuiltShapes(live);
        DestroyObjectHighLevel(owner);
    }
    DestroySingleObject(read);
    return failure;
}

inline const char* FuzzCollider2D(const uint8_t* data, size_t size)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        if (const char* failure = ReadBuildAndCheck<BoxCollider2D>(reader, data, size, "BoxCollider2D", &CheckBox))
            return failure;
        if (const char* failure = ReadBuildAndCheck<CircleCollider2D>(reader, data, size, "CircleCollider2D", &CheckCircle))
            return failure;
        if (const char* failure = ReadBuildAndCheck<EdgeCollider2D>(reader, data, size, "EdgeCollider2D", &CheckEdge))
            return failure;
        if (const char* failure = ReadBuildAndCheck<PolygonCollider2D>(reader, data, size, "PolygonCollider2D", &CheckPolygon))
            return failure;
        if (const char* failure = ReadAndCheck<Rigidbody2D>(reader, data, size, "Rigidbody2D", &CheckBody))
            return failure;
    }
    return nullptr;
}
} // namespace physics2dfuzz
