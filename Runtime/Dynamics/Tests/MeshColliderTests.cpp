// Mesh colliders over a cube mesh: which collision mesh a shape uses under each kind of scale and
// who releases it, the refusals of triangle shapes and their logging at the next fixed step, the
// mesh's messages, the setters' rules and the stored form.

#include "External/PhysicsSDK/PhysicsSDK.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace PhysicsSDK;

namespace
{

// Corners lie at -1 and 1, so the unscaled cube reaches exactly 1 along each axis; the baking test
// measures against that.
const std::vector<Vector3f> kCubePositions = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
};
// Twelve triangles, two for each face. For corners a, b, c the cross product of b - a and c - a
// points out of the cube: 0, 2, 1 gives (0, 0, -4) on the face at z = -1.
const std::vector<uint16_t> kCubeIndices = {
    0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5,
};

// Fixture that supplies a cube mesh, colliders with or without a body on the same object, and a
// look at the SDK mesh behind a shape. The physics manager it uses comes from the base class.
class MeshColliderTest : public PhysicsSceneTest
{
protected:
    Mesh& Cube()
    {
        Mesh& mesh = *CreateObjectFromCode<Mesh>();
        // The name appears in the refusal message that the moving-body test compares word for
        // word, so the two must change together.
        mesh.SetName("Probe");
        mesh.SetVertices(kCubePositions.data(), kCubePositions.size());
        mesh.SetIndices(kCubeIndices.data(), uint32_t(kCubeIndices.size()), 0, kPrimitiveTriangles);
        return mesh;
    }
    // The collider comes back without a mesh, so a test can set scale and convexity first and have
    // SetSharedMesh build the shape with both already in place.
    MeshCollider& Make(const char* name, bool withBody = false)
    {
        Derud::GameObject& go = withBody ? CreateGameObject(name, "Transform", "Rigidbody", "MeshCollider", nullptr)
                                         : CreateGameObject(name, "Transform", "MeshCollider", nullptr);
        return *go.QueryComponent<MeshCollider>();
    }
    // The leading colons are needed: the SDK's namespace is opened above and has a Transform of
    // its own.
    static ::Transform& TransformOf(const Collider& c) { return *c.GetGameObject().QueryComponent<::Transform>(); }
    // Needs a collider that has a shape, since the shape is dereferenced unchecked. Whatever is
    // not a convex mesh is read as a triangle mesh. The scale returned is the one stored in the
    // shape's geometry, which stays (1, 1, 1) when the scale was baked into the vertices instead.
    // No reference is added to the returned mesh.
    static CollisionMesh* ShapeMesh(const Collider& c, Vec3& scale)
    {
        const Shape& shape = *c.GetShape();
        if (shape.getGeometryType() == GeometryType::eCONVEXMESH)
        {
            scale = shape.getGeometry().convexMesh().scale.scale;
            return shape.getGeometry().convexMesh().convexMesh;
        }
        scale = shape.getGeometry().triangleMesh().scale.scale;
        return shape.getGeometry().triangleMesh().triangleMesh;
    }
    static void FixedStep() { PhysicsFixedUpdateWithTime(0.02f); }
};

TEST_F(MeshColliderTest, LoadingThreadCooksTheCollisionMeshesTheUsageFlagsAskFor)
{
    struct Case
    {
        int flags;
        bool convex, triangles;
    };
    // Bit 2 asks for the hull and bit 4 for the triangle mesh, so 6 asks for both and 0 for
    // neither.
    const Case cases[] = {{0, false, false}, {2, true, false}, {4, false, true}, {6, true, true}};
    for (const Case& c : cases)
    {
        Mesh& mesh = Cube();
        mesh.SetMeshUsageFlags(c.flags);
        // Reached through the object's slot, as the loader calls it.
        static_cast<Object&>(mesh).AwakeFromLoadThreaded();
        // PeekShared takes true for the hull and false for the triangle mesh. It only looks and
        // never cooks; otherwise the row with flags 0 could not find null for both.
        EXPECT_EQ(mesh.GetCollisionMeshData().PeekShared(true) != nullptr, c.convex) << c.flags;
        EXPECT_EQ(mesh.GetCollisionMeshData().PeekShared(false) != nullptr, c.triangles) << c.flags;
        if (c.triangles)
        {
            // A collider then takes the mesh made while loading.
            const PhysicsModuleMesh* made = mesh.GetCollisionMeshData().PeekShared(false);
            MeshCollider& collider = Make("Collider");
            collider.SetSharedMesh(&mesh);
            Vec3 scale;
            // Comparing addresses proves that the collider did not cook a second, equal mesh. The
            // cast is needed because the mesh data hands out its cooked meshes under the module's
            // own type.
            EXPECT_EQ(ShapeMesh(collider, scale), reinterpret_cast<const CollisionMesh*>(made)) << c.flags;
        }
    }
}

// A scale that can be expressed per axis is stored in the shape, and the cooked mesh is shared by
// its colliders. Otherwise the scale is baked into the vertices of a mesh owned by one collider,
// and the shape's own scale goes back to 1.
TEST_F(MeshColliderTest, DiagonalScalesShareTheMeshsMeshAndSkewOrMirroringCooksAPrivateOne)
{
    Mesh& mesh = Cube();
    struct Case
    {
        const char* name;
        Vector3f parentScale;
        float childTurnDegrees;
        Vector3f scale;
        bool shared;
        // The scale expected in the shape's geometry, not the transform's: (1, 1, 1) in the rows
        // that bake.
        Vec3 meshScale;
    };
    // Why the turned child skews: under the parent's (1, 2, 1), its x and y axes at 45 degrees
    // become about (0.71, 1.41) and (-0.71, 1.41). Their dot product is 1.5 instead of 0, so they
    // are no longer at right angles and no scale per axis can describe them.
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, 0, {1, 1, 1}, true, {1, 1, 1}},
        {"uniform", {1, 1, 1}, 0, {2, 2, 2}, true, {2, 2, 2}},
        {"non-uniform without rotation", {1, 1, 1}, 0, {1, 2, 3}, true, {1, 2, 3}},
        {"a turn under a non-uniform parent skews", {1, 2, 1}, 45, {1, 1, 1}, false, {1, 1, 1}},
        {"a mirrored non-uniform axis", {1, 1, 1}, 0, {-1, 2, 1}, false, {1, 1, 1}},
    };
    for (bool convex : {false, true})
        for (const Case& c : cases)
        {
            Derud::GameObject& parent = CreateGameObject("Parent", "Transform", nullptr);
            parent.QueryComponent<::Transform>()->SetLocalScale(c.parentScale);
            MeshCollider& collider = Make("Collider");
            // The parent is set before the local rotation and scale, so the values from the table
            // are the last ones written.
            TransformOf(collider).SetParent(parent.QueryComponent<::Transform>());
            TransformOf(collider).SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, c.childTurnDegrees * 3.14159265f / 180)));
            TransformOf(collider).SetLocalScale(c.scale);
            collider.SetConvex(convex);
            collider.SetSharedMesh(&mesh);
            ASSERT_NE(collider.GetShape(), nullptr) << c.name;
            EXPECT_EQ(collider.GetShape()->getGeometryType(),
                      convex ? GeometryType::eCONVEXMESH : GeometryType::eTRIANGLEMESH);
            Vec3 scale;
            CollisionMesh* used = ShapeMesh(collider, scale);
            // The shared rows run first for each kind, so by the time a private mesh has to differ
            // from the shared one, a shared one of that kind exists and the comparison is not made
            // against null.
            const PhysicsModuleMesh* shared = mesh.GetCollisionMeshData().PeekShared(convex);
            EXPECT_EQ(collider.UsesSharedMesh(), c.shared) << c.name;
            EXPECT_EQ(used == reinterpret_cast<const CollisionMesh*>(shared), c.shared) << c.name;
            EXPECT_NEAR(scale.x, c.meshScale.x, 1e-5f) << c.name;
            EXPECT_NEAR(scale.y, c.meshScale.y, 1e-5f) << c.name;
            EXPECT_NEAR(scale.z, c.meshScale.z, 1e-5f) << c.name;
            if (!c.shared)
            {
                // The bake carries the scale: the cube's extent along y is no longer 1.
                float maxY = 0;
                for (uint32_t v = 0; v < used->getNbVertices(); ++v)
                    maxY = std::max(maxY, used->getVertices()[v].y);
                // With scale (-1, 2, 1) the corners at y = 1 move to y = 2, clear of the limit; an
                // unbaked cube would stop at 1 and fail.
                EXPECT_GT(maxY, 1.2f) << c.name;
            }
            DestroyObjectHighLevel(&parent);
        }
}

// Ownership rule under test: the collider must let go of a private mesh whenever it is replaced or
// the collider is destroyed, but must never give up the reference held by the mesh asset on a
// shared one.
TEST_F(MeshColliderTest, AReplacedOrCleanedUpPrivateMeshIsReleasedAndASharedOneIsNot)
{
    Mesh& mesh = Cube();
    MeshCollider& collider = Make("Collider");
    collider.SetSharedMesh(&mesh);
    TransformOf(collider).SetLocalScale(Vector3f(-1, 2, 1));
    Vec3 scale;
    CollisionMesh* first = ShapeMesh(collider, scale);
    ASSERT_FALSE(collider.UsesSharedMesh());
    // The test's own reference keeps the mesh alive after the collider drops it; without it,
    // reading the count below would touch freed memory.
    first->acquireReference();

    TransformOf(collider).SetLocalScale(Vector3f(-1, 3, 1));
    CollisionMesh* second = ShapeMesh(collider, scale);
    ASSERT_NE(second, first);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "only the test still holds the replaced private mesh";
    first->release();

    second->acquireReference();
    // All axes are positive and there is no skew, so the shape can use the shared mesh again, with
    // (1, 2, 3) as its geometry scale.
    TransformOf(collider).SetLocalScale(Vector3f(1, 2, 3));
    EXPECT_TRUE(collider.UsesSharedMesh());
    EXPECT_EQ(second->getReferenceCount(), 1u) << "going back to the shared mesh releases the private one";
    second->release();

    auto* shared = reinterpret_cast<CollisionMesh*>(mesh.GetCollisionMeshData().PeekShared(false));
    const uint32_t sharedReferences = shared->getReferenceCount();
    // The collider moves from one scale on the shared mesh to another on the same mesh. Releasing
    // the old mesh here, as is done for a private one, would lower the count and later free a mesh
    // that its asset still uses.
    TransformOf(collider).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(shared->getReferenceCount(), sharedReferences) << "a shared mesh replaced by itself keeps its owner's reference";

    TransformOf(collider).SetLocalScale(Vector3f(-1, 2, 1));
    CollisionMesh* third = ShapeMesh(collider, scale);
    third->acquireReference();
    DestroyObjectHighLevel(&collider.GetGameObject());
    EXPECT_EQ(third->getReferenceCount(), 1u) << "the collider's clean-up released its private mesh";
    third->release();
    // The shape left the shared mesh when the third, private one was cooked, so the one remaining
    // reference is the asset's.
    EXPECT_EQ(shared->getReferenceCount(), 1u) << "the mesh still owns its shared mesh";
}

TEST_F(MeshColliderTest, AScaleThatCannotCookKeepsTheShapeWithAWarning)
{
    Mesh& mesh = Cube();
    MeshCollider& collider = Make("Collider");
    // The mirrored scale makes the collider start on a private mesh, so the failure below has
    // something private to keep.
    TransformOf(collider).SetLocalScale(Vector3f(-1, 2, 1));
    collider.SetConvex(true);
    collider.SetSharedMesh(&mesh);
    Vec3 scale;
    CollisionMesh* before = ShapeMesh(collider, scale);
    ScopedLogCapture capture;
    // Baked flat, the cube has no hull.
    TransformOf(collider).SetLocalScale(Vector3f(-1, 0, 1));
    EXPECT_EQ(capture.Count("Setting scale failed, ignoring request. Please check all scaling axes are non-zero."), 1);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(ShapeMesh(collider, scale), before);
    // The flag has to describe the mesh the shape still uses, not the scale that was asked for. If
    // the failed attempt switched it to shared, nobody would release the private mesh.
    EXPECT_FALSE(collider.UsesSharedMesh()) << "the kept private mesh is still released at clean-up";
}

TEST_F(MeshColliderTest, TriangleShapesRefuseMovingBodiesAtTheNextFixedStep)
{
    Mesh& mesh = Cube();
    MeshCollider& collider = Make("Concave", true);
    Rigidbody& body = *collider.GetGameObject().QueryComponent<Rigidbody>();
    {
        ScopedLogCapture capture;
        collider.SetSharedMesh(&mesh);
        // The refusal takes effect at once, as a missing shape; only its message waits for the
        // fixed step.
        EXPECT_EQ(collider.GetShape(), nullptr);
        EXPECT_EQ(capture.Count("Non-convex"), 0) << "nothing is logged before the fixed step";
        // A second refusal of the same collider must not add a second entry to the queue.
        collider.SetSharedMesh(&mesh);
        FixedStep();
        EXPECT_EQ(capture.Count("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Derud 5.\n"
                                "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the "
                                "Rigidbody component. Scene hierarchy path \"Concave\", Mesh asset path \"\" Mesh name "
                                "\"Probe\""),
                  1)
            << "set up twice, reported once";
        // The first step emptied the queue, so another step with the collider still refused adds
        // nothing and the total stays at 1.
        FixedStep();
        EXPECT_EQ(capture.Count("Non-convex"), 1);
    }

    body.SetIsKinematic(true);
    collider.SetConvex(false);
    ASSERT_NE(collider.GetShape(), nullptr) << "a kinematic body takes a triangle shape";
    EXPECT_EQ(collider.GetRigidbody(), &body);

    // Between these two calls the body already moves while the collider still asks for triangles,
    // so the hull has to be built from a collider that was just refused.
    body.SetIsKinematic(false);
    collider.SetConvex(true);
    ASSERT_NE(collider.GetShape(), nullptr) << "a moving body takes a hull";
    EXPECT_EQ(collider.GetShape()->getGeometryType(), GeometryType::eCONVEXMESH);

    // A collider that goes away takes its queued error with it.
    collider.SetConvex(false);
    EXPECT_TRUE(m_Manager->HasSetupErrors());
    ScopedLogCapture capture;
    DestroyObjectHighLevel(&collider.GetGameObject());
    // The entry must be gone as soon as the collider is destroyed, before the next step walks the
    // queue; one left behind would refer to a dead object.
    EXPECT_FALSE(m_Manager->HasSetupErrors());
    FixedStep();
    EXPECT_EQ(capture.Count("Non-convex"), 0);
}

// The collider sits on a child without a body of its own and belongs to the parent's. Only the
// body's setter is called after the set-up, so the body has to reach its colliders by itself, in
// both directions.
TEST_F(MeshColliderTest, ABodyThatStartsToMoveSendsItsTriangleShapesAwayAndTakesThemBack)
{
    Mesh& mesh = Cube();
    Derud::GameObject& parent = CreateGameObject("Body", "Transform", "Rigidbody", nullptr);
    Rigidbody& body = *parent.QueryComponent<Rigidbody>();
    // Made kinematic before the mesh is set, so the triangle shape is accepted at first and there
    // is something to send away.
    body.SetIsKinematic(true);
    MeshCollider& collider = Make("Concave");
    TransformOf(collider).SetParent(parent.QueryComponent<::Transform>());
    collider.SetSharedMesh(&mesh);
    ASSERT_NE(collider.GetShape(), nullptr);
    ASSERT_EQ(collider.GetRigidbody(), &body);

    ScopedLogCapture capture;
    body.SetIsKinematic(false);
    EXPECT_FALSE(body.GetIsKinematic());
    EXPECT_EQ(collider.GetShape(), nullptr) << "a moving body carries no triangle shape";
    // The shape has to leave the SDK actor as well, not just the collider's pointer.
    EXPECT_EQ(body.GetActor()->getNbShapes(), 0u);
    FixedStep();
    EXPECT_EQ(capture.Count("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported"), 1);

    // The collider is not touched here, so a refused collider must remain findable from its body
    // although it has no shape there.
    body.SetIsKinematic(true);
    ASSERT_NE(collider.GetShape(), nullptr) << "the refused collider comes back onto the kinematic body";
    EXPECT_EQ(collider.GetRigidbody(), &body);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), GeometryType::eTRIANGLEMESH);
    // The returned shape must take part in simulation again, not merely answer queries.
    EXPECT_NE(collider.GetShape()->getFlags() & ShapeFlag::eSIMULATION_SHAPE, 0);
    FixedStep();
    EXPECT_EQ(capture.Count("Non-convex"), 1) << "nothing more to report";
}

// Whichever of the two settings comes second is refused, with an error, and the earlier one
// stands. The refused setter leaves both fields and the shape as they were.
TEST_F(MeshColliderTest, TriggersAndConcaveShapesExcludeEachOther)
{
    Mesh& mesh = Cube();
    MeshCollider& collider = Make("Collider");
    collider.SetSharedMesh(&mesh);
    {
        ScopedLogCapture capture;
        collider.SetIsTrigger(true);
        EXPECT_EQ(capture.Count("Triggers on concave MeshColliders are not supported"), 1);
        EXPECT_FALSE(collider.GetIsTrigger());
        EXPECT_FALSE(collider.GetConvex());
    }
    // This order matters: the trigger is accepted only once the collider is convex.
    collider.SetConvex(true);
    collider.SetIsTrigger(true);
    EXPECT_TRUE(collider.GetIsTrigger());
    {
        ScopedLogCapture capture;
        collider.SetConvex(false);
        EXPECT_EQ(capture.Count("Triggers on concave MeshColliders are not supported"), 1);
        EXPECT_TRUE(collider.GetConvex());
        EXPECT_TRUE(collider.GetIsTrigger());
        ASSERT_NE(collider.GetShape(), nullptr);
        EXPECT_EQ(collider.GetShape()->getGeometryType(), GeometryType::eCONVEXMESH);
    }
}

TEST_F(MeshColliderTest, TheMeshsMessagesRebuildOnRequestOrRemoveTheShape)
{
    Mesh& mesh = Cube();
    MeshCollider& collider = Make("Collider");
    collider.SetSharedMesh(&mesh);
    ASSERT_TRUE(collider.UsesSharedMesh());

    // Unchanged: the same mesh again keeps the shape on the shared mesh.
    collider.SetSharedMesh(&mesh);
    EXPECT_TRUE(collider.UsesSharedMesh());

    // Changed vertices stale the shared mesh; the same mesh again then rebuilds on a private one.
    mesh.SetVertices(kCubePositions.data(), kCubePositions.size());
    EXPECT_TRUE(collider.UsesSharedMesh()) << "the message only asks for a rebuild";
    collider.SetSharedMesh(&mesh);
    ASSERT_NE(collider.GetShape(), nullptr);
    // The stale shared mesh no longer matches the vertices, so the rebuilt shape gets a mesh of
    // its own even though the scale is 1 and would otherwise allow sharing.
    EXPECT_FALSE(collider.UsesSharedMesh());

    // The collider is not called here: the mesh's own message on destruction must remove the
    // shape, which would otherwise outlive the asset it was built from. Setting an empty pointer
    // afterwards must cope with a shape that is already gone.
    DestroySingleObject(&mesh);
    EXPECT_EQ(collider.GetShape(), nullptr);
    collider.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST_F(MeshColliderTest, MeshesWithoutTrianglesGiveNoShapeAndNoMessage)
{
    // This mesh has neither vertices nor indices. That, like having no mesh, is an ordinary state
    // and not a failure to report.
    Mesh& empty = *CreateObjectFromCode<Mesh>();
    MeshCollider& collider = Make("Collider");
    ScopedLogCapture capture;
    collider.SetSharedMesh(&empty);
    EXPECT_EQ(collider.GetShape(), nullptr);
    collider.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(capture.Count(""), 0);
}

// A mesh collider's fields as stored, without the component's game object.
struct StoredMeshCollider
{
    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    // True here, while the collider in the test starts concave, so loading has to change something
    // visible.
    bool m_Convex = true;
    PPtr<Mesh> m_Mesh;
    // Names and order follow the collider's stored form, since the test writes this struct and
    // reads the bytes into a real collider, then does the reverse. The flags take less than a full
    // unit, so each run of them ends in Align to put the next field back on an aligned offset.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
    }
};

TEST_F(MeshColliderTest, LoadedFieldsReachTheShape)
{
    Mesh& mesh = Cube();
    MeshCollider& collider = Make("Collider");
    collider.SetSharedMesh(&mesh);
    ASSERT_EQ(collider.GetShape()->getGeometryType(), GeometryType::eTRIANGLEMESH);

    StoredMeshCollider data;
    data.m_Mesh = &mesh;
    const sertest::Stored stored = sertest::Store(data, "MeshCollider");
    // This fills the fields directly, without the setters and their rebuilding, so AwakeFromLoad
    // has to follow for the shape to take up the new values.
    sertest::ReadSafe(stored.tree, stored.bytes, collider, "MeshCollider");
    collider.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_EQ(collider.GetSharedMesh(), PPtr<Mesh>(&mesh));
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), GeometryType::eCONVEXMESH);

    // The collider's own form round-trips its two fields.
    const sertest::Stored own = sertest::Store(collider, "MeshCollider");
    StoredMeshCollider back;
    // Turned away from its default of true; otherwise the check below would pass even if nothing
    // had been read.
    back.m_Convex = false;
    sertest::ReadSafe(own.tree, own.bytes, back, "MeshCollider");
    EXPECT_TRUE(back.m_Convex);
    EXPECT_EQ(back.m_Mesh, PPtr<Mesh>(&mesh));
}

TEST_F(MeshColliderTest, ThePhysicsModuleNamesTheColliderMesh)
{
    Mesh& mesh = Cube();
    MeshCollider& collider = Make("Collider");
    collider.SetSharedMesh(&mesh);
    PhysicsModule module;
    EXPECT_EQ(module.GetColliderSharedMeshInstanceID(collider), mesh.GetInstanceID());
}
// A 2 x 2 quad in the plane z = 0 facing -z, split along its diagonal from (0, 0) to (2, 2): the
// first uv set is the position halved, the second puts (0.5, 0.5) on both corners of the bottom
// edge, (1, 0) top right and (0, 1) top left.
Mesh& TexturedQuad(bool withSecondSet = true, bool withUvs = true)
{
    Mesh& mesh = *CreateObjectFromCode<Mesh>();
    mesh.SetName("Quad");
    const Vector3f positions[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const Vector2f first[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector2f second[] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 1}};
    // Both triangles share the diagonal between corners 0 and 2. Their index here, 0 for the upper
    // left and 1 for the lower right, is the face index that the raycasts expect back.
    const uint16_t indices[] = {0, 3, 2, 0, 2, 1};
    mesh.SetVertices(positions, 4);
    if (withUvs)
        mesh.SetUv(0, first, 4);
    // The second set is added only along with the first, so withSecondSet has no effect when
    // withUvs is false.
    if (withUvs && withSecondSet)
        mesh.SetUv(1, second, 4);
    mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles);
    return mesh;
}

// Worked by hand: local (1.5, 0.5) lies in triangle 1 (corners 0, 2, 1) at barycentric
// u = 0.25 (corner 2), v = 0.5 (corner 1): first set 0.25 (0, 0) + 0.25 (1, 1) + 0.5 (1, 0) =
// (0.75, 0.25); second set 0.25 (0.5, 0.5) + 0.25 (1, 0) + 0.5 (0.5, 0.5) = (0.625, 0.375).
// Local (0.5, 1.5) lies in triangle 0 (corners 0, 3, 2) at u = 0.5 (corner 3), v = 0.25: first
// set (0.25, 0.75), second 0.25 (0.5, 0.5) + 0.5 (0, 1) + 0.25 (1, 0) = (0.375, 0.625).
TEST_F(MeshColliderTest, ARaycastOnATexturedMeshAnswersTheHitTrianglesInterpolatedCoordinates)
{
    Mesh& mesh = TexturedQuad();
    struct Case
    {
        const char* name;
        Vector3f scale;
        // The point aimed at, in the mesh's own space before scaling.
        Vector2f local;
        uint32_t triangle;
        Vector2f first, second;
    };
    // Rows with the same local point expect the same triangle and coordinates whatever the scale,
    // because weights within a triangle do not change under scaling. What differs is the route:
    // the scale sits in the shape or is baked, and mirroring reverses a triangle's winding, which
    // must not swap the weights of its corners.
    const Case cases[] = {
        {"unscaled, lower triangle", {1, 1, 1}, {1.5f, 0.5f}, 1, {0.75f, 0.25f}, {0.625f, 0.375f}},
        {"unscaled, upper triangle", {1, 1, 1}, {0.5f, 1.5f}, 0, {0.25f, 0.75f}, {0.375f, 0.625f}},
        {"stretched, sharing the mesh", {2, 3, 1}, {1.5f, 0.5f}, 1, {0.75f, 0.25f}, {0.625f, 0.375f}},
        {"mirrored in x, baked", {-1, 2, 1}, {1.5f, 0.5f}, 1, {0.75f, 0.25f}, {0.625f, 0.375f}},
        {"mirrored in x, baked, upper", {-1, 2, 1}, {0.5f, 1.5f}, 0, {0.25f, 0.75f}, {0.375f, 0.625f}},
        {"turned inside out, sharing the mesh", {-1, -1, -1}, {0.5f, 1.5f}, 0, {0.25f, 0.75f}, {0.375f, 0.625f}},
    };
    for (const Case& c : cases)
    {
        MeshCollider& collider = Make("Quad");
        TransformOf(collider).SetLocalScale(c.scale);
        collider.SetSharedMesh(&mesh);
        ASSERT_NE(nullptr, collider.GetShape()) << c.name;
        // The face looks along -z in the mesh; a scale with a negative z turns it to look along +z.
        const float side = c.scale.z > 0 ? -1.0f : 1.0f;
        // For scale (-1, 2, 1) the local point (1.5, 0.5) is aimed at in the world at (-1.5, 1).
        // The ray starts 5 units in front of the face and runs towards it.
        const Vector3f target(c.local.x * c.scale.x, c.local.y * c.scale.y, 0);
        ::RaycastHit hit;
        ASSERT_TRUE(m_Manager->GetQuery().Raycast(Ray(target + Vector3f(0, 0, 5 * side), Vector3f(0, 0, -side)), 100,
                                                  hit, -1, 0))
            << c.name;
        EXPECT_EQ(&collider, hit.collider) << c.name;
        EXPECT_EQ(c.triangle, hit.faceID) << c.name;
        for (int channel : {0, 1})
        {
            const Vector2f expected = channel == 0 ? c.first : c.second;
            const Vector2f got = CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, hit.faceID, channel);
            EXPECT_NEAR(expected.x, got.x, 1e-5f) << c.name << ", channel " << channel;
            EXPECT_NEAR(expected.y, got.y, 1e-5f) << c.name << ", channel " << channel;
        }
        // Removed before the next row, as the quads stand at the same place and a later ray could
        // hit this one instead.
        DestroyObjectHighLevel(&collider.GetGameObject());
    }
}

// A mirroring scale that cannot cook (the quad baked so thin that no triangle keeps an area)
// leaves the shape on its unmirrored mesh: the hit's coordinates stay those of that mesh.
TEST_F(MeshColliderTest, AFailedMirroringScaleKeepsTheKeptMeshsTexcoords)
{
    Mesh& mesh = TexturedQuad();
    MeshCollider& collider = Make("Quad");
    // Built at scale 1, so the shape sits on the shared, unmirrored mesh when the bad scale
    // arrives.
    collider.SetSharedMesh(&mesh);
    ASSERT_NE(nullptr, collider.GetShape());
    {
        ScopedLogCapture capture;
        TransformOf(collider).SetLocalScale(Vector3f(-1, 1e-30f, 1));
        ASSERT_EQ(capture.Count("Setting scale failed, ignoring request. Please check all scaling axes are non-zero."), 1);
    }
    // From here on the transform says mirrored while the mesh in use is not. The coordinates must
    // be worked out from the mesh the shape kept, not from the transform's sign.
    ASSERT_TRUE(collider.UsesSharedMesh());
    ::RaycastHit hit;
    // The ray still hits at x = 1.5 because the shape kept its old scale; a mirrored quad would
    // lie between x = -2 and 0 and be missed.
    ASSERT_TRUE(m_Manager->GetQuery().Raycast(Ray(Vector3f(1.5f, 0.5f, -5), Vector3f(0, 0, 1)), 100, hit, -1, 0));
    ASSERT_EQ(&collider, hit.collider);
    const Vector2f first = CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, hit.faceID, 0);
    const Vector2f second = CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, hit.faceID, 1);
    EXPECT_NEAR(0.75f, first.x, 1e-5f);
    EXPECT_NEAR(0.25f, first.y, 1e-5f);
    EXPECT_NEAR(0.625f, second.x, 1e-5f);
    EXPECT_NEAR(0.375f, second.y, 1e-5f);
}

TEST_F(MeshColliderTest, TexcoordsFallBackToTheFirstSetThenToZero)
{
    struct Case
    {
        const char* name;
        bool secondSet, uvs, convex;
        Vector2f first, second;
    };
    // The first two rows take coordinates away from the mesh. The third keeps both sets and still
    // expects zero, so there the zero can come only from the hull.
    const Case cases[] = {
        {"no second set: the first answers both", false, true, false, {0.75f, 0.25f}, {0.75f, 0.25f}},
        {"no coordinates at all", false, false, false, {0, 0}, {0, 0}},
        {"a hull names no triangle of the mesh", true, true, true, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        Mesh& flat = TexturedQuad(c.secondSet, c.uvs);
        MeshCollider& collider = Make("Quad");
        if (c.convex)
        {
            // A hull needs volume: a point behind the quad.
            const Vector3f positions[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 1}};
            const Vector2f uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
            // Six triangles: the two of the quad, then four sides that join its edges to the fifth
            // corner at (1, 1, 1).
            const uint16_t indices[] = {0, 3, 2, 0, 2, 1, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
            flat.SetVertices(positions, 5);
            flat.SetUv(0, uvs, 5);
            flat.SetUv(1, uvs, 5);
            flat.SetIndices(indices, 18, 0, kPrimitiveTriangles);
            // The mesh data is replaced and convexity set before the collider receives the mesh,
            // so the hull is built once from the final five corners.
            collider.SetConvex(true);
        }
        collider.SetSharedMesh(&flat);
        ::RaycastHit hit;
        ASSERT_TRUE(m_Manager->GetQuery().Raycast(Ray(Vector3f(1.5f, 0.5f, -5), Vector3f(0, 0, 1)), 100, hit, -1, 0))
            << c.name;
        // Compared exactly, without a tolerance: 0, 0.25 and 0.75 have exact binary forms.
        EXPECT_EQ(c.first, CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, hit.faceID, 0)) << c.name;
        EXPECT_EQ(c.second, CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, hit.faceID, 1)) << c.name;
        DestroyObjectHighLevel(&collider.GetGameObject());
    }
    // Without a collider there is no mesh to look in, so the answer is zero even though the other
    // arguments look like a real hit.
    EXPECT_EQ(Vector2f(0, 0), CalculateRaycastTexcoord(nullptr, Vector2f(0.2f, 0.3f), Vector3f(1, 1, 1), 0, 0));
}

} // namespace
