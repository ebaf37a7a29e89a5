/*
 * Turns point and index vectors into collision meshes without touching disk. A descriptor over the
 * caller's vectors is cooked into a ByteStream, and the physics object then reads the same stream
 * from its start. A failure in either stage gives a null mesh, and only meshes that were made
 * enter the list that teardown releases, so tests must not release them as well.
 */
#pragma once
// Meshes cooked per test into a byte stream and made by the test's physics object, released
// after it.

#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace PhysicsSDKTest {

struct ByteStream : OutputStream, InputStream
{
    uint32_t write(const void* src, uint32_t count) override
    {
        // Takes only what fits under `limit` and returns that amount, so a test can make a write
        // fall short. With a limit of 10 and 8 bytes held, a write of 4 stores 2. The inner min
        // keeps the unsigned subtraction from wrapping if the limit is below the current size.
        const uint32_t n = std::min<uint32_t>(count, limit - std::min<uint32_t>(limit, uint32_t(bytes.size())));
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + n);
        return n;
    }
    uint32_t read(void* dst, uint32_t count) override
    {
        const uint32_t n = std::min<uint32_t>(count, uint32_t(bytes.size()) - readAt);
        std::memcpy(dst, bytes.data() + readAt, n);
        readAt += n;
        return n;
    }
    std::vector<uint8_t> bytes;
    uint32_t readAt = 0;
    uint32_t limit = 0xFFFFFFFFu;
};

inline std::vector<Vec3> CubeCorners(float h)
{
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (h, -h, h).
    std::vector<Vec3> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(Vec3(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h));
    return v;
}

class PhysicsSDKCooking : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        cooking = CreateCooking(kVersion, *foundation, CookingParams());
    }
    void TearDown() override
    {
        // Meshes go before the base fixture takes down the physics object that made them.
        for (CollisionMesh* m : meshes)
            m->release();
        PhysicsFixture::TearDown();
        cooking->release();
    }
    ConvexMesh* convex(const std::vector<Vec3>& points, uint16_t limit = 256)
    {
        ConvexMeshDesc desc;
        desc.points = {sizeof(Vec3), uint32_t(points.size()), points.data()};
        desc.flags = ConvexFlag::eCOMPUTE_CONVEX;
        desc.vertexLimit = limit;
        ByteStream s;
        if (!cooking->cookConvexMesh(desc, s))
            return nullptr;
        ConvexMesh* m = physics->createConvexMesh(s);
        if (m)
            meshes.push_back(m);
        return m;
    }
    TriangleMesh* triangles(const std::vector<Vec3>& points, const std::vector<uint16_t>& indices, uint16_t flags = 0)
    {
        ByteStream s;
        if (!cook(points, indices, flags, s))
            return nullptr;
        TriangleMesh* m = physics->createTriangleMesh(s);
        if (m)
            meshes.push_back(m);
        return m;
    }
    bool cook(const std::vector<Vec3>& points, const std::vector<uint16_t>& indices, uint16_t flags, ByteStream& s)
    {
        TriangleMeshDesc desc;
        desc.points = {sizeof(Vec3), uint32_t(points.size()), points.data()};
        desc.triangles = {6, uint32_t(indices.size() / 3), indices.data()};
        desc.flags = uint16_t(MeshFlag::e16_BIT_INDICES | flags);
        return cooking->cookTriangleMesh(desc, s);
    }
    // A 20 × 20 floor at y = 0 facing up, and one degenerate triangle between its two.
    TriangleMesh* floorMesh(uint16_t flags = 0)
    {
        return triangles({Vec3(-10, 0, -10), Vec3(10, 0, -10), Vec3(10, 0, 10), Vec3(-10, 0, 10)}, {0, 2, 1, 1, 1, 2, 0, 3, 2}, flags);
    }

    Cooking* cooking = nullptr;
    std::vector<CollisionMesh*> meshes;
};

} // namespace PhysicsSDKTest
