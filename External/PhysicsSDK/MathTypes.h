/*
 * Provides the small value types the SDK computes with: vectors, quaternions, poses, boxes and
 * filter words. A pose rotates through its quaternion and then adds its position; composing and
 * inverting poses build on the same two steps. The rotation formulas take unit quaternions for
 * granted and do not normalise, so callers check with isSane() or call getNormalized() first.
 * Apart from the compound assignments and the mutable index operator, operations return new values
 * and leave their operands alone.
 */
#pragma once
// Vectors, rotations and poses of the physics SDK: plain floats, the layout the engine's math
// types share (x, y, z; x, y, z, w), so the engine may convert by copying fields.

#include <cmath>
#include <cstdint>

namespace PhysicsSDK {

struct Vec3
{
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
    // There is no range check: an index other than 0 or 1 answers z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float magnitudeSquared() const { return dot(*this); }
    float magnitude() const { return std::sqrt(magnitudeSquared()); }
    Vec3 multiply(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3 abs() const { return {std::fabs(x), std::fabs(y), std::fabs(z)}; }
    // A vector of length 0 comes back as the zero vector instead of NaN, so the result is not
    // guaranteed to have unit length.
    Vec3 getNormalized() const { const float m = magnitude(); return m > 0 ? *this * (1.0f / m) : Vec3(); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // The axis must have unit length, or the result is no rotation. Half a turn about z gives (0,
    // 0, 1, 0).
    static Quat fromAxisAngle(const Vec3& unitAxis, float angle)
    {
        const float s = std::sin(angle * 0.5f);
        return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(angle * 0.5f)};
    }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    // Unit length within 1e-2: what a pose setter accepts as a rotation.
    bool isSane() const { return isFinite() && std::fabs(magnitude() - 1.0f) < 1e-2f; }
    Quat getConjugate() const { return {-x, -y, -z, w}; }
    // A quaternion of length 0 becomes the identity.
    Quat getNormalized() const { const float m = magnitude(); return m > 0 ? Quat(x / m, y / m, z / m, w / m) : Quat(); }
    // Compares components exactly, so q and -q differ although they describe the same rotation.
    bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    // Hamilton product: (*this) applied after q.
    Quat operator*(const Quat& q) const
    {
        return {w * q.x + q.w * x + y * q.z - q.y * z,
                w * q.y + q.w * y + z * q.x - q.z * x,
                w * q.z + q.w * z + x * q.y - q.x * y,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }

    // Gives q * v * conjugate(q) with two cross products. A quarter turn about z applied to (1, 0,
    // 0) has t = (0, 1.414, 0); t * w adds (0, 1, 0) and u x t adds (-1, 0, 0), leaving (0, 1, 0).
    Vec3 rotate(const Vec3& v) const
    {
        const Vec3 u(x, y, z);
        const Vec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    // The conjugate is the inverse only at unit length; another length would scale the result.
    Vec3 rotateInv(const Vec3& v) const { return getConjugate().rotate(v); }
};

// Maps a local point to q.rotate(v) + p, so the position is not itself rotated. The default is the
// identity.
struct Transform
{
    Quat q;
    Vec3 p;

    constexpr Transform() = default;
    constexpr explicit Transform(const Vec3& position) : p(position) {}
    constexpr Transform(const Vec3& position, const Quat& rotation) : q(rotation), p(position) {}

    Vec3 transform(const Vec3& v) const { return q.rotate(v) + p; }
    Vec3 transformInv(const Vec3& v) const { return q.rotateInv(v - p); }
    Vec3 rotate(const Vec3& v) const { return q.rotate(v); }
    // The pose of `local` given in this frame.
    Transform operator*(const Transform& local) const { return {transform(local.p), q * local.q}; }
    // Undoing the rotation after the translation means the negated position must be turned back as
    // well.
    Transform getInverse() const { const Quat c = q.getConjugate(); return {c.rotate(-p), c}; }
    bool isFinite() const { return p.isFinite() && q.isFinite(); }
    bool isSane() const { return p.isFinite() && q.isSane(); }
};

struct Bounds3
{
    Vec3 minimum, maximum;

    Vec3 getCenter() const { return (minimum + maximum) * 0.5f; }
    // Half the size along each axis, so centre plus and minus extents restores the corners.
    Vec3 getExtents() const { return (maximum - minimum) * 0.5f; }
    // Looks for an axis on which the boxes are apart. The comparisons are strict, so boxes that
    // merely touch count as intersecting.
    bool intersects(const Bounds3& o) const
    {
        return !(o.minimum.x > maximum.x || minimum.x > o.maximum.x || o.minimum.y > maximum.y ||
                 minimum.y > o.maximum.y || o.minimum.z > maximum.z || minimum.z > o.maximum.z);
    }
};

// The four words a shape carries for simulation filtering and for scene queries. Their meaning
// belongs to the caller's filter shader and query filter.
struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;

    constexpr FilterData() = default;
    constexpr FilterData(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
    bool operator==(const FilterData& o) const
    {
        return word0 == o.word0 && word1 == o.word1 && word2 == o.word2 && word3 == o.word3;
    }
    bool isZero() const { return (word0 | word1 | word2 | word3) == 0; }
};

} // namespace PhysicsSDK
