#pragma once
// Cooking: convex hulls and triangle meshes computed from points and triangles, written into a
// stream of the layer's own (see CookedMeshStream.h), and the streams the physics object reads
// its meshes back from.

#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>

namespace PhysicsSDK {

class Foundation;

class OutputStream
{
public:
    virtual ~OutputStream() = default;
    // Bytes accepted; fewer than count means the stream is full and cooking fails.
    virtual uint32_t write(const void* src, uint32_t count) = 0;
};

class InputStream
{
public:
    virtual ~InputStream() = default;
    // Bytes copied; fewer than count at the end of the data.
    virtual uint32_t read(void* dst, uint32_t count) = 0;
};

struct BoundedData
{
    uint32_t stride = 0;
    uint32_t count = 0;
    const void* data = nullptr;
};

namespace ConvexFlag {
enum Enum : uint16_t
{
    eCOMPUTE_CONVEX = 1 << 2,
};
}

namespace MeshFlag {
enum Enum : uint16_t
{
    eFLIPNORMALS = 1 << 0,
    e16_BIT_INDICES = 1 << 1,
};
}

struct ConvexMeshDesc
{
    BoundedData points;
    BoundedData polygons;
    BoundedData indices;
    uint16_t flags = 0;
    uint16_t vertexLimit = 256;
};

struct TriangleMeshDesc
{
    BoundedData points;
    BoundedData triangles;
    uint16_t flags = 0;
    const uint16_t* materialIndices = nullptr;
    float convexEdgeThreshold = 0.001f;
};

// The platform cooked data is laid out for. The layer cooks one form for all and only keeps it.
struct Platform
{
    enum Enum : uint32_t
    {
        ePC = 0,
        eXENON = 1,
        ePLAYSTATION3 = 2,
        eARM = 3,
        eWIIU = 4
    };
};

struct CookingParams
{
    uint32_t targetPlatform = Platform::ePC;
    float skinWidth = 0.025f;
};

class Cooking
{
public:
    // False, reported, for a description the layer cannot cook or a stream that refused bytes.
    // Hulls keep at most vertexLimit (4..256) vertices; triangle indices are 16-bit here.
    bool cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream, void* condition = nullptr) const;
    bool cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const;

    const CookingParams& getParams() const { return mParams; }
    void setParams(const CookingParams& params) { mParams = params; }

    void release();

private:
    friend Cooking* CreateCooking(uint32_t, Foundation&, const CookingParams&);
    Cooking(Foundation& foundation, const CookingParams& params) : mFoundation(&foundation), mParams(params) {}

    Foundation* mFoundation;
    CookingParams mParams;
};

// Null when the version differs.
Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params);

} // namespace PhysicsSDK
