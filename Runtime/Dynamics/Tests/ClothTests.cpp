// The cloth component over a skinned flag: creation from the renderer's mesh, the reports of its
// setters and creation, fading, the clothing scene's life and the per-frame step in slot 5, and
// one result whatever the number of job workers.

#include "Runtime/Dynamics/Tests/PhysicsSceneTestSupport.h"

#include "External/PhysicsSDK/Cloth.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ClothingScene.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Runs the cloth component through whole frames on a clock that the tests wind by hand. Flag
// builds a game object with a skinned renderer and a cloth on a grid mesh, and Frame moves s_Now,
// updates the time manager and calls the late update and the cloth slot, after which a test reads
// the component, its SDK cloth and the clothing scene. Scene and clock are shared state: a flag
// must be destroyed and one more frame run before the scene is released. s_Now is not set back
// between tests, so only differences in time count.
double s_Now = 100.0;
double ReadClock()
{
    return s_Now;
}

class ClothTest : public PhysicsSceneTest
{
protected:
    // The clock source goes in before the time manager is made and first updated, so its first
    // reading is s_Now and the first Frame(dt) measures dt rather than a jump from the real clock.
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        SetTimeSinceStartupSource(&ReadClock);
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Time->Update();
    }
    // Undoes SetUp from the inside out: flags first, then the scene they lived in, then the time
    // manager, and the clock source once no manager is left to read it.
    void TearDown() override
    {
        // Destroys what is still listed in m_Made. A test that destroys such a game object itself
        // must clear the list, or it would be destroyed a second time here.
        for (Derud::GameObject* go : m_Made)
            DestroyObjectHighLevel(go);
        m_Made.clear();
        PhysicsSkinnedClothUpdateSlot();   // the scene goes with the last cloth
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        SetTimeSinceStartupSource(nullptr);
        PhysicsSceneTest::TearDown();
    }

    // An n x n flag hanging in the x-y plane, spacing s, welded vertices only.
    Mesh& FlagMesh(int n, float s, bool withNormals = true)
    {
        std::vector<Vector3f> positions, normals;
        std::vector<uint16_t> indices;
        // Vertices are laid row by row from the top, so vertex r * n + c sits at (c * s, -r * s,
        // 0). With n = 4 and s = 0.1, vertex 15 is the lower free corner at (0.3, -0.3, 0).
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
            {
                positions.push_back(Vector3f(c * s, -r * s, 0));
                normals.push_back(Vector3f(0, 0, -1));
            }
        for (int r = 0; r + 1 < n; ++r)
            for (int c = 0; c + 1 < n; ++c)
            {
                // The corners of one cell: a and b on its upper edge, d and e below them. For n =
                // 4, r = 1, c = 2 they are 6, 7, 10 and 11, giving triangles (6, 10, 7) and (7,
                // 10, 11). The whole flag has 2 * (n - 1) * (n - 1) triangles, and the 16-bit
                // indices limit n to 256.
                const uint16_t a = uint16_t(r * n + c), b = uint16_t(a + 1), d = uint16_t(a + n), e = uint16_t(d + 1);
                indices.insert(indices.end(), {a, d, b, b, d, e});
            }
        Mesh& mesh = *CreateObjectFromCode<Mesh>();
        mesh.SetName("Flag");
        mesh.SetVertices(positions.data(), positions.size());
        if (withNormals)
            mesh.SetNormals(normals.data(), normals.size());
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        mesh.RecalculateBounds();
        m_Meshes.push_back(&mesh);
        return mesh;
    }

    // The cloth exists before its renderer has a mesh, so it is SetMesh that starts the
    // simulation. Tests rely on that being finished on return, without a Frame in between.
    Derud::Cloth& Flag(int n = 8, float s = 0.1f)
    {
        Derud::GameObject& go = CreateGameObject("Flag", "Transform", "SkinnedMeshRenderer", "Cloth", nullptr);
        m_Made.push_back(&go);
        go.QueryComponent<SkinnedMeshRenderer>()->SetMesh(&FlagMesh(n, s));
        return *go.QueryComponent<Derud::Cloth>();
    }

    // The pole side: the first column may not leave its skinned place; the cloth is rebuilt
    // with it fixed.
    void PinFirstColumn(Derud::Cloth& cloth, int n)
    {
        // SetCoefficients takes a bare pointer without a count, so the array must hold one record
        // for each welded vertex. Starting from a copy gets the size right and keeps the other
        // columns as they are.
        std::vector<Derud::Cloth::ClothConstrainCoefficients> coefficients(cloth.GetCoefficients().begin(),
                                                                           cloth.GetCoefficients().end());
        // Vertex r * n begins row r: for n = 8 these are 0, 8, 16 and so on to 56. The n passed in
        // must be the one the flag was made with, or other vertices get pinned.
        for (int r = 0; r < n; ++r)
            coefficients[size_t(r * n)].maxDistance = 0;
        cloth.SetCoefficients(coefficients.data());
        Rebuild(cloth);
    }

    // Takes the cloth through deactivation and activation, which builds the simulation anew from
    // the current coefficients. Both happen at once, so HasSimulation can be checked right after.
    static void Rebuild(Derud::Cloth& cloth)
    {
        cloth.GetGameObject().Deactivate();
        cloth.GetGameObject().Activate();
    }

    // One frame of the player loop as far as cloth goes: the clock, the late update, slot 5.
    void Frame(double dt)
    {
        // The clock moves before the time manager reads it, so this frame's delta is dt. The late
        // update comes before the cloth slot, in the order of the player loop.
        s_Now += dt;
        m_Time->Update();
        GetLateBehaviourManager().Update();
        // A failed ASSERT returns from Frame only; the calling test goes on with its next line.
        ASSERT_NE(gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate, nullptr);
        gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate();
    }

    TimeManager* m_Time = nullptr;
    // Game objects that TearDown still has to destroy. Flag adds its own; tests add the colliders
    // they make.
    std::vector<Derud::GameObject*> m_Made;
    std::vector<Mesh*> m_Meshes;
};

TEST_F(ClothTest, TheRenderersMeshBecomesAClothInTheClothingScene)
{
    Derud::Cloth& cloth = Flag(8);
    ASSERT_TRUE(cloth.HasSimulation());
    EXPECT_EQ(cloth.GetCoefficients().size(), 64u) << "one record per welded vertex";
    // Vertex 5 stands for the rest: nobody has set coefficients yet, so a new record leaves its
    // particle free to move any distance.
    EXPECT_EQ(cloth.GetCoefficients()[5].maxDistance, Derud::Cloth::kUnlimited);
    ASSERT_NE(GetClothingSceneIfAny(), nullptr);
    EXPECT_EQ(cloth.GetSDKCloth()->getScene(), GetClothingSceneIfAny());
    // An 8 x 8 flag has 7 x 7 cells of two triangles, so 98 virtual particles.
    EXPECT_EQ(cloth.GetSDKCloth()->getNbVirtualParticles(), 2u * 7 * 7) << "one per triangle";
    EXPECT_EQ(cloth.GetSDKCloth()->getSolverFrequency(), 120.0f);
    EXPECT_EQ(cloth.GetSDKCloth()->getFrictionCoefficient(), 0.5f);
    EXPECT_EQ(cloth.GetPositions().size(), 64u);
}

TEST_F(ClothTest, AScaledClothIsDrawnWithoutScalingItAgain)
{
    // The cloth works on vertices already scaled by the renderer's transform (its skinning
    // input carries that scale): the drawing matrix keeps only position and rotation.
    Derud::Cloth& cloth = Flag();
    SkinnedMeshRenderer& renderer = *cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
    ::Transform& transform = *cloth.GetGameObject().QueryComponent<::Transform>();
    transform.SetPosition(Vector3f(3, 0, 0));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_EQ(renderer.GetCloth(), &cloth);
    renderer.TransformChanged(0);
    AABB world;
    renderer.GetWorldAABB(world);
    const Matrix4x4f& matrix = renderer.GetWorldMatrix();
    // An axis of the drawing matrix would have length 2 if the transform's scale were still in it;
    // length 1 on all three shows that it was left out, while the position stays.
    EXPECT_NEAR(Magnitude(matrix.GetAxisX()), 1.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(matrix.GetAxisY()), 1.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(matrix.GetAxisZ()), 1.0f, 1e-5f);
    EXPECT_EQ(matrix.GetPosition(), Vector3f(3, 0, 0));
}

TEST_F(ClothTest, TheRenderersBoundsFollowTheSimulatedClothInItsRootsSpace)
{
    Derud::Cloth& cloth = Flag(4);
    SkinnedMeshRenderer& renderer = *cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
    cloth.GetGameObject().QueryComponent<::Transform>()->SetPosition(Vector3f(2, 1, 0));
    AABB rest;
    // Taken before the first frame, while the renderer still reports the flag as it was modelled.
    // It is the reference for showing that the bounds moved later.
    renderer.GetSkinnedMeshLocalAABB(rest);
    for (int i = 0; i < 10; ++i)
        Frame(0.02);
    ASSERT_TRUE(cloth.HasSimulation());
    // The cloth reports its bounds in world space. The flag's transform has a position but neither
    // rotation nor scale, so subtracting (2, 1, 0) is the whole way into local space.
    const Vector3f center = cloth.GetBoundsCenter() - Vector3f(2, 1, 0);
    // Bounds that never moved could agree with each other too, so the fall is proven before the
    // two sets are compared. Nothing is pinned, and ten frames give the flag 0.2 s to drop.
    ASSERT_GT(Magnitude(center - rest.GetCenter()), 0.01f) << "the flag fell";
    AABB local;
    renderer.GetSkinnedMeshLocalAABB(local);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(center[axis], local.GetCenter()[axis], 1e-4f) << axis;
        EXPECT_NEAR(cloth.GetBoundsExtents()[axis], local.GetExtent()[axis], 1e-4f) << axis;
    }
    AABB world;
    renderer.GetWorldAABB(world);
    EXPECT_NEAR(cloth.GetBoundsCenter().y, world.GetCenter().y, 1e-4f);
}

// The cloth's vertices go into the buffer the skinning sized, written in place.
TEST_F(ClothTest, TheSimulatedVerticesAreWrittenIntoTheRenderersOwnBuffer)
{
    RecordingGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    // The cloth lives and dies in the inner block, so the renderer's buffer is made and released
    // while the recording device is current, before the previous one is put back.
    SetGfxDevice(&device);
    {
        Derud::Cloth& cloth = Flag(4);
        SkinnedMeshRenderer& renderer = *cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
        // The first frame may still create the buffer. Its calls are cleared, so that the second
        // frame shows only what a running cloth costs each time.
        Frame(0.02);
        device.ClearCalls();
        Frame(0.02);
        ASSERT_NE(nullptr, renderer.GetOutputBuffer());
        const dynamic_array<uint8_t>& vertices = renderer.GetCPUOutput();
        ASSERT_FALSE(vertices.empty());
        EXPECT_EQ(0, std::memcmp(NullGfxDevice::GetBufferContents(renderer.GetOutputBuffer()), vertices.data(), vertices.size()));
        std::vector<std::string> writes;
        for (const RecordingGfxDevice::Call& call : device.GetCalls())
            if (call.name == "BeginBufferWrite" || call.name == "EndBufferWrite" || call.name == "UpdateBuffer")
                writes.push_back(call.name + " " + call.args);
        // One write in place and no UpdateBuffer. The end of the write names the full size of the
        // skinned vertices, so the whole buffer is replaced and not a part of it.
        const std::vector<std::string> expected = {"BeginBufferWrite 0 0", "EndBufferWrite " + std::to_string(vertices.size())};
        EXPECT_EQ(expected, writes);
        DestroyObjectHighLevel(&cloth.GetGameObject());
        m_Made.clear();
    }
    SetGfxDevice(previous);
}

TEST_F(ClothTest, AllFixedParticlesLeaveTheClothUninitialisedAndOneFreeIsEnough)
{
    Derud::Cloth& cloth = Flag(4);
    // A 4 x 4 flag has 16 welded vertices, one record for each.
    std::vector<Derud::Cloth::ClothConstrainCoefficients> coefficients(16);
    for (auto& c : coefficients)
        c.maxDistance = 0;
    cloth.SetCoefficients(coefficients.data());
    {
        ScopedLogCapture log;
        Rebuild(cloth);
        EXPECT_EQ(log.Count("All cloth particles are fixed so the Cloth component is not initialized"), 1);
    }
    EXPECT_FALSE(cloth.HasSimulation());
    // Vertex 7 is the last of the second row. A centimetre of freedom for this single particle is
    // enough for the cloth to be built.
    coefficients[7].maxDistance = 0.01f;
    cloth.SetCoefficients(coefficients.data());
    Rebuild(cloth);
    EXPECT_TRUE(cloth.HasSimulation());
}

TEST_F(ClothTest, SettersLimitTheirValuesWithTheirReports)
{
    Derud::Cloth& cloth = Flag(4);
    struct Case
    {
        void (Derud::Cloth::*set)(float);
        float (Derud::Cloth::*get)() const;
        float value, stored;
        const char* report;
    };
    // A value out of range is reported and then stored as the bound it crossed: 2 becomes 1, -3
    // becomes 0. The first row sits on an open bound, so 0 is reported although 0 is also what is
    // stored. The last row is in range and must log nothing.
    const Case cases[] = {
        {&Derud::Cloth::SetStretchingStiffness, &Derud::Cloth::GetStretchingStiffness, 0, 0, "value must be greater than 0"},
        {&Derud::Cloth::SetStretchingStiffness, &Derud::Cloth::GetStretchingStiffness, 2, 1, "value must be smaller than or equal to 1"},
        {&Derud::Cloth::SetBendingStiffness, &Derud::Cloth::GetBendingStiffness, -1, 0, "value must be greater than or equal to 0"},
        {&Derud::Cloth::SetDamping, &Derud::Cloth::GetDamping, 1.5f, 1, "value must be smaller than or equal to 1"},
        {&Derud::Cloth::SetFriction, &Derud::Cloth::GetFriction, -0.2f, 0, "value must be greater than or equal to 0"},
        {&Derud::Cloth::SetCollisionMassScale, &Derud::Cloth::GetCollisionMassScale, -3, 0, "value must be greater than or equal to 0"},
        {&Derud::Cloth::SetSleepThreshold, &Derud::Cloth::GetSleepThreshold, -1, 0, "value must be greater than or equal to 0"},
        {&Derud::Cloth::SetDamping, &Derud::Cloth::GetDamping, 0.25f, 0.25f, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row, so the count of one belongs to this setter call alone.
        ScopedLogCapture log;
        (cloth.*c.set)(c.value);
        EXPECT_EQ((cloth.*c.get)(), c.stored) << c.value;
        if (c.report)
            EXPECT_EQ(log.Count(c.report), 1) << c.report;
        else
            EXPECT_TRUE(log.Lines().empty());
    }
    // This reads what the last damping row of the table left behind, so a damping row added after
    // it would change the expected value.
    EXPECT_EQ(cloth.GetSDKCloth()->getDampingCoefficient().y, 0.25f) << "applied to the simulation";
    ScopedLogCapture log;
    // The frequency is a whole number with a lower bound of 1: 0 is raised to 1, in the component
    // and in the running simulation alike.
    cloth.SetSolverFrequency(0);
    EXPECT_EQ(log.Count("value must be greater than or equal to 1"), 1);
    EXPECT_EQ(cloth.GetSolverFrequency(), 1u);
    EXPECT_EQ(cloth.GetSDKCloth()->getSolverFrequency(), 1.0f);
}

TEST_F(ClothTest, SpherePairsAndCapsulesBecomeCollisionSpheresAndCapsules)
{
    Derud::Cloth& cloth = Flag(4);
    auto sphere = [this](const char* name, const Vector3f& at) {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "SphereCollider", nullptr);
        m_Made.push_back(&go);
        go.QueryComponent<Transform>()->SetPosition(at);
        return go.QueryComponent<SphereCollider>();
    };
    SphereCollider* a = sphere("A", Vector3f(0, 0, 1));
    SphereCollider* b = sphere("B", Vector3f(0, 0, 2));
    Derud::GameObject& capsuleObject = CreateGameObject("Capsule", "Transform", "CapsuleCollider", nullptr);
    m_Made.push_back(&capsuleObject);
    // A pair naming one collider twice gives a single sphere, while two different colliders give
    // two spheres joined by a capsule.
    cloth.GetSphereColliders().push_back(std::make_pair(PPtr<SphereCollider>(a), PPtr<SphereCollider>(a)));
    cloth.GetSphereColliders().push_back(std::make_pair(PPtr<SphereCollider>(a), PPtr<SphereCollider>(b)));
    cloth.GetCapsuleColliders().push_back(PPtr<CapsuleCollider>(capsuleObject.QueryComponent<CapsuleCollider>()));
    // The lists are edited in place through references, and the simulation learns of the change
    // only from this call.
    cloth.SetupColliders();
    // a once however often it is named, b, and the capsule's two ends.
    EXPECT_EQ(cloth.GetSDKCloth()->getNbCollisionSpheres(), 4u);
    EXPECT_EQ(cloth.GetSDKCloth()->getNbCollisionCapsules(), 2u) << "a-b and the capsule collider";
    // Keeps the first pair, a with itself, so one sphere and no capsule should be left.
    cloth.GetSphereColliders().resize(1);
    cloth.GetCapsuleColliders().clear();
    cloth.SetupColliders();
    EXPECT_EQ(cloth.GetSDKCloth()->getNbCollisionSpheres(), 1u);
    EXPECT_EQ(cloth.GetSDKCloth()->getNbCollisionCapsules(), 0u) << "a pair of one collider is no capsule";
}

// Lists set again on a simulating cloth (a script refreshing them every frame) replace its
// capsules rather than add to them.
TEST_F(ClothTest, SettingTheColliderListsAgainReplacesTheCapsules)
{
    Derud::Cloth& cloth = Flag(4);
    auto collider = [this](const char* name, const char* className, const Vector3f& at) {
        Derud::GameObject& go = CreateGameObject(name, "Transform", className, nullptr);
        m_Made.push_back(&go);
        go.QueryComponent<Transform>()->SetPosition(at);
        return &go;
    };
    SphereCollider* a = collider("A", "SphereCollider", Vector3f(0, 0, 1))->QueryComponent<SphereCollider>();
    SphereCollider* b = collider("B", "SphereCollider", Vector3f(0, 0, 2))->QueryComponent<SphereCollider>();
    CapsuleCollider* c = collider("C", "CapsuleCollider", Vector3f(0, 0, 3))->QueryComponent<CapsuleCollider>();
    using Pairs = std::vector<std::pair<SphereCollider*, SphereCollider*>>;
    // Expected counts are those of the last lists alone. In the last row the pair gives 2 spheres
    // and 1 capsule and the capsule collider the same again, so 4 and 2; three rounds that added
    // up would leave more capsules than that.
    const struct
    {
        const char* what;
        std::vector<Pairs> pairLists;   // set one after the other
        int capsuleListTimes;           // then the capsule list [c] that many times
        uint32_t spheres, capsules;
    } cases[] = {
        {"the same pair twice", {{{a, b}}, {{a, b}}}, 0, 2, 1},
        {"a pair, then its two spheres alone", {{{a, b}}, {{a, nullptr}, {b, nullptr}}}, 0, 2, 0},
        {"the same capsule collider twice", {}, 2, 2, 1},
        {"a pair and a capsule collider, three times over", {{{a, b}}, {{a, b}}, {{a, b}}}, 3, 4, 2},
    };
    for (const auto& row : cases)
    {
        // Each row starts from empty lists that have been applied, so no shape of the row before
        // is counted.
        cloth.GetSphereColliders().clear();
        cloth.GetCapsuleColliders().clear();
        cloth.SetupColliders();
        for (const Pairs& pairs : row.pairLists)
        {
            cloth.GetSphereColliders().clear();
            for (const auto& [first, second] : pairs)
                cloth.GetSphereColliders().push_back(std::make_pair(PPtr<SphereCollider>(first), PPtr<SphereCollider>(second)));
            cloth.SetupColliders();
        }
        // The sphere pairs stay as the last pair list left them; only the capsule list is filled
        // again, so the last row ends with both kinds.
        for (int i = 0; i < row.capsuleListTimes; ++i)
        {
            cloth.GetCapsuleColliders().clear();
            cloth.GetCapsuleColliders().push_back(PPtr<CapsuleCollider>(c));
            cloth.SetupColliders();
        }
        EXPECT_EQ(cloth.GetSDKCloth()->getNbCollisionSpheres(), row.spheres) << row.what;
        EXPECT_EQ(cloth.GetSDKCloth()->getNbCollisionCapsules(), row.capsules) << row.what;
    }
}

TEST_F(ClothTest, EnablingBlendsOverATenthOfASecondAndUnlimitedClothsDropTheirMotionConstraints)
{
    Derud::Cloth& cloth = Flag(4);
    Frame(0.025);
    // A plain disable acts at once and without a blend: the SDK cloth sleeps before any further
    // frame.
    cloth.SetEnabled(false);
    EXPECT_TRUE(cloth.GetSDKCloth()->isSleeping()) << "suspended";
    cloth.SetEnabled(true);
    EXPECT_EQ(cloth.GetFade(), 0.0f);
    EXPECT_EQ(cloth.GetFadeTarget(), 1.0f);
    EXPECT_FLOAT_EQ(cloth.GetFadeTime(), 0.1f);
    // The blend lasts 0.1 s and a frame 0.025 s, so each frame adds a quarter. The fifth value
    // shows that the fade stops at 1. Motion constraints number 16, one per particle, for the
    // first three frames and fall to 0 in the fourth.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float fade : expected)
    {
        Frame(0.025);
        EXPECT_NEAR(cloth.GetFade(), fade, 1e-5f);
        // While fading the skinned positions hold the cloth; once in, unlimited ones need none.
        EXPECT_EQ(cloth.GetSDKCloth()->getNbMotionConstraints(), fade < 1.0f ? 16u : 0u) << fade;
    }
    Frame(0.025);
    EXPECT_EQ(cloth.GetSDKCloth()->getNbMotionConstraints(), 0u);
}

TEST_F(ClothTest, FadingOutDisablesTheClothAndUnlinksItsRenderer)
{
    Derud::Cloth& cloth = Flag(4);
    SkinnedMeshRenderer& renderer = *cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(renderer.GetCloth(), &cloth);
    // Five frames are 0.125 s, longer than the tenth of a second an enabling blend takes, so the
    // fade out starts from a cloth that is fully in.
    for (int i = 0; i < 5; ++i)
        Frame(0.025);
    cloth.SetEnabledFading(false, 0.05f);
    // Half of the 0.05 s has passed after this frame, so the component must still be enabled; it
    // is switched off only when the fade has run out.
    Frame(0.025);
    EXPECT_TRUE(cloth.GetEnabled());
    Frame(0.025);
    // One frame more than the fade needs, so the test does not depend on whether the disabling
    // falls in the frame that reaches 0 or in the one after.
    Frame(0.025);
    EXPECT_FALSE(cloth.GetEnabled());
    EXPECT_EQ(renderer.GetCloth(), nullptr);
    // Fading in is not delayed like fading out: the component is enabled and linked to its
    // renderer at once, and only the blend takes time.
    cloth.SetEnabledFading(true, 0.5f);
    EXPECT_TRUE(cloth.GetEnabled());
    EXPECT_EQ(renderer.GetCloth(), &cloth);
}

TEST_F(ClothTest, TheClothingSceneGoesWhenEmptyAndReturnsWithTheCurrentGravity)
{
    Derud::Cloth& cloth = Flag(4);
    PhysicsSDK::ClothScene* scene = GetClothingSceneIfAny();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getGravity().y, -9.81f);
    m_Manager->SetGravity(Vector3f(0, -2, 0));
    EXPECT_EQ(scene->getGravity().y, -2.0f) << "changed at once";
    DestroyObjectHighLevel(&cloth.GetGameObject());
    m_Made.clear();
    // Destroying the last cloth leaves the scene standing; the cloth slot of the next frame
    // releases it.
    EXPECT_NE(GetClothingSceneIfAny(), nullptr);
    Frame(0.02);
    EXPECT_EQ(GetClothingSceneIfAny(), nullptr) << "released in the first frame without a cloth";
    // Gravity changes while no clothing scene exists to receive it, so the next scene can get -5
    // only by asking for the current value when it is made.
    m_Manager->SetGravity(Vector3f(0, -5, 0));
    Flag(4);
    ASSERT_NE(GetClothingSceneIfAny(), nullptr);
    EXPECT_EQ(GetClothingSceneIfAny()->getGravity().y, -5.0f);
}

// A flag that outlives its world: the empty rigid-body scene is made anew and the clothing scene
// with it; the flag joins the new clothing scene in its next frame and waves on.
TEST_F(ClothTest, AFlagWavesOnInTheClothingSceneMadeAfterAWorldsEnd)
{
    Derud::Cloth& cloth = Flag(8);
    PinFirstColumn(cloth, 8);
    // The flag hangs in the plane z = 0 and gravity pulls along y, so this acceleration is what
    // carries the mean z of the vertices away from 0.
    cloth.SetExternalAcceleration(Vector3f(0, 0, 3));
    for (int i = 0; i < 10; ++i)
        Frame(0.02);
    // Set before the world ends, and different from the usual value, to show that the new scene
    // takes the manager's gravity and not a default.
    m_Manager->SetGravity(Vector3f(0, -5, 0));
    GlobalCallbacks::Get().didDestroyWorld.Invoke();
    EXPECT_EQ(GetClothingSceneIfAny(), nullptr) << "gone with the rigid-body scene";
    // The SDK cloth itself survives, without a scene, until the next frame puts it into the new
    // one.
    EXPECT_EQ(cloth.GetSDKCloth()->getScene(), nullptr);
    // Copied out, since the positions the component hands back change with the frames that follow.
    const std::vector<Vector3f> before(cloth.GetPositions().begin(), cloth.GetPositions().end());
    Frame(0.02);
    ASSERT_NE(GetClothingSceneIfAny(), nullptr);
    EXPECT_EQ(cloth.GetSDKCloth()->getScene(), GetClothingSceneIfAny());
    EXPECT_EQ(GetClothingSceneIfAny()->getGravity().y, -5.0f) << "the manager's gravity survived the world";
    for (int i = 0; i < 30; ++i)
        Frame(0.02);
    const std::vector<Vector3f> after(cloth.GetPositions().begin(), cloth.GetPositions().end());
    float moved = 0, meanZ = 0;
    for (size_t i = 0; i < after.size(); ++i)
    {
        moved = std::max(moved, Magnitude(after[i] - before[i]));
        meanZ += after[i].z / float(after.size());
    }
    // Pinned particles must be exactly where they were skinned, at x = 0, so this is compared
    // without a tolerance. The pins still hold although the flag changed scenes.
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(after[size_t(r * 8)].x, 0.0f) << "the pole holds, row " << r;
    EXPECT_GT(moved, 0.01f) << "the flag moved on after the world's end";
    EXPECT_GT(meanZ, 0.05f) << "blown along the wind";
}

TEST_F(ClothTest, AFrameWithoutTimeReadsBackWithoutStepping)
{
    Derud::Cloth& cloth = Flag(4);
    Frame(0.02);
    const std::vector<Vector3f> before(cloth.GetPositions().begin(), cloth.GetPositions().end());
    // The clock still moves in the next frame, but a scale of 0 makes the delta 0, which is the
    // case under test.
    m_Time->SetTimeScale(0);
    Frame(0.02);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
    m_Time->SetTimeScale(1);
    const std::vector<Vector3f> after(cloth.GetPositions().begin(), cloth.GetPositions().end());
    // Compared byte for byte, as even a tiny step or a lossy read-back would show here.
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(Vector3f)), 0);
    Frame(0.02);
    // Vertex 15 is the lower corner of the 4 x 4 flag. Its fall shows that the pause did not stop
    // the cloth for good.
    EXPECT_LT(cloth.GetPositions()[15].y, before[15].y) << "falls when time passes";
}

TEST_F(ClothTest, ARendererOutlivesItsClothAndSkinsForItselfAgain)
{
    Derud::Cloth& cloth = Flag(4);
    SkinnedMeshRenderer& renderer = *cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
    Frame(0.02);
    // Destroys only the component. The game object with its renderer lives on and stays in m_Made
    // for TearDown.
    DestroyObjectHighLevel(&cloth);
    EXPECT_EQ(renderer.GetCloth(), nullptr);
    // The renderer must get through a frame by itself, without reaching for the cloth that is
    // gone.
    Frame(0.02);

    // Gone while its game object is inactive: unlinked all the same.
    Derud::Cloth& second = Flag(4);
    SkinnedMeshRenderer& other = *second.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
    second.GetGameObject().Deactivate();
    // Switched off and on while the game object is inactive, so the link between cloth and
    // renderer is exercised outside the usual activation before the component is destroyed.
    second.SetEnabled(false);
    second.SetEnabled(true);
    DestroyObjectHighLevel(&second);
    EXPECT_EQ(other.GetCloth(), nullptr);
    other.GetGameObject().Activate();
    Frame(0.02);
}

TEST_F(ClothTest, AnotherMeshRebuildsTheClothAtTheNextSkinningWithFreshCoefficients)
{
    Derud::Cloth& cloth = Flag(4);
    std::vector<Derud::Cloth::ClothConstrainCoefficients> coefficients(16);
    for (auto& c : coefficients)
        c.maxDistance = 0.5f;
    cloth.SetCoefficients(coefficients.data());
    // The flag grows from 16 to 25 vertices. The old records would not fit the new particles, so
    // none of the 0.5 limits set above may be carried over.
    cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>()->SetMesh(&FlagMesh(5, 0.1f));
    ASSERT_TRUE(cloth.HasSimulation());
    EXPECT_EQ(cloth.GetSDKCloth()->getNbParticles(), 25u);
    ASSERT_EQ(cloth.GetCoefficients().size(), 25u) << "resized to the particles";
    for (const auto& c : cloth.GetCoefficients())
        EXPECT_EQ(c.maxDistance, Derud::Cloth::kUnlimited) << "the old mesh's are gone";
}

// A mesh change hands the new mesh's skin to the cloth at once, but leaves the output buffer to
// the next frame's skinning: the refresh neither makes nor resizes it.
TEST_F(ClothTest, AnotherMeshReachesTheClothWithoutTouchingTheOutputBuffer)
{
    RecordingGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    {
        Derud::Cloth& cloth = Flag(4);
        SkinnedMeshRenderer& renderer = *cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
        EXPECT_EQ(kMemDynamicArray, renderer.GetCPUOutput().get_label());
        Frame(0.02);
        GfxBuffer* buffer = renderer.GetOutputBuffer();
        ASSERT_NE(nullptr, buffer);
        const size_t before = renderer.GetCPUOutput().size();
        // Only the mesh change itself is watched: the device calls of the frame before are
        // dropped, and no frame follows inside the check.
        device.ClearCalls();
        renderer.SetMesh(&FlagMesh(5, 0.1f));
        for (const RecordingGfxDevice::Call& call : device.GetCalls())
            EXPECT_TRUE(call.name != "UpdateBuffer" && call.name != "CreateBuffer" && call.name != "DeleteBuffer")
                << call.name << " " << call.args;
        EXPECT_EQ(buffer, renderer.GetOutputBuffer());
        // before / 16 is the size of one vertex in bytes, as the old flag had 16 of them, and the
        // new one has 25. The data in memory has already grown while the device buffer is still
        // the old one.
        EXPECT_EQ(before / 16 * 25, renderer.GetCPUOutput().size()) << "the new mesh's skin";
        EXPECT_EQ(25u, cloth.GetSDKCloth()->getNbParticles());
        DestroyObjectHighLevel(&cloth.GetGameObject());
        m_Made.clear();
    }
    SetGfxDevice(previous);
}

TEST_F(ClothTest, SeparationConstraintsNeedADistanceAndANormalBuffer)
{
    Derud::Cloth& cloth = Flag(4);
    std::vector<Derud::Cloth::ClothConstrainCoefficients> coefficients(16);
    for (auto& c : coefficients)
    {
        c.maxDistance = 0.2f;
        // A distance of 0 counts as a set distance, so each of the 16 particles gets a separation
        // constraint.
        c.collisionSphereDistance = 0.0f;
    }
    cloth.SetCoefficients(coefficients.data());
    Frame(0.02);
    EXPECT_EQ(cloth.GetSDKCloth()->getNbSeparationConstraints(), 16u);
    EXPECT_EQ(cloth.GetSDKCloth()->getNbMotionConstraints(), 16u) << "limited ones always";
    // The same flag without normals: rebuilt, and no separation.
    cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>()->SetMesh(&FlagMesh(4, 0.1f, false));
    // Set again because the mesh change reset the records. Without this the motion constraints
    // expected below would be missing for another reason than the normals.
    cloth.SetCoefficients(coefficients.data());
    Frame(0.02);
    EXPECT_EQ(cloth.GetSDKCloth()->getNbSeparationConstraints(), 0u);
    EXPECT_EQ(cloth.GetSDKCloth()->getNbMotionConstraints(), 16u);
}

TEST_F(ClothTest, SettingsCoefficientsAndCollidersSurviveAStoreAndRead)
{
    Derud::Cloth& cloth = Flag(4);
    Derud::GameObject& ball = CreateGameObject("Ball", "Transform", "SphereCollider", nullptr);
    m_Made.push_back(&ball);
    cloth.SetBendingStiffness(0.3f);
    cloth.SetUseGravity(false);
    cloth.SetRandomAcceleration(Vector3f(1, 2, 3));
    cloth.SetSolverFrequency(77);
    std::vector<Derud::Cloth::ClothConstrainCoefficients> coefficients(16);
    coefficients[3] = {0.25f, 0.5f};
    cloth.SetCoefficients(coefficients.data());
    PPtr<SphereCollider> sphere(ball.QueryComponent<SphereCollider>());
    // Half a pair is stored on purpose: the empty second pointer must come back as instance 0 and
    // the pair must not be dropped.
    cloth.GetSphereColliders().push_back(std::make_pair(sphere, PPtr<SphereCollider>()));
    const sertest::Stored stored = sertest::Store(cloth, "Cloth");

    // Read back over changed values into the same component: the stored game object is its own.
    cloth.SetBendingStiffness(0.9f);
    cloth.SetUseGravity(true);
    cloth.SetRandomAcceleration(Vector3f(0, 0, 0));
    cloth.SetSolverFrequency(5);
    // Overwrites the records with defaults. The temporary vector lives until the call has
    // returned, which is as long as the pointer is needed here.
    cloth.SetCoefficients(std::vector<Derud::Cloth::ClothConstrainCoefficients>(16).data());
    cloth.GetSphereColliders().clear();
    // Another name for the same component, not a second one. All that is checked below was changed
    // after the store, so a field the read passed over would keep its changed value and fail.
    Derud::Cloth& copy = cloth;
    sertest::ReadSafe(stored.tree, stored.bytes, copy, "Cloth");
    EXPECT_EQ(copy.GetBendingStiffness(), 0.3f);
    EXPECT_FALSE(copy.GetUseGravity());
    EXPECT_EQ(copy.GetRandomAcceleration(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy.GetSolverFrequency(), 77u);
    ASSERT_EQ(copy.GetCoefficients().size(), 16u);
    EXPECT_EQ(copy.GetCoefficients()[3].maxDistance, 0.25f);
    EXPECT_EQ(copy.GetCoefficients()[3].collisionSphereDistance, 0.5f);
    ASSERT_EQ(copy.GetSphereColliders().size(), 1u);
    EXPECT_EQ(copy.GetSphereColliders()[0].first, sphere);
    EXPECT_EQ(copy.GetSphereColliders()[0].second.GetInstanceID(), 0);
}

class ClothDeterminismTest : public ClothTest
{
protected:
    // A 32 x 32 flag on its pole in a steady wind for 300 frames; a hash of its vertices.
    uint64_t FlagHash()
    {
        // Every run on the same steady clock: frames of exactly 1/60 s.
        m_Time->SetCaptureFramerate(60);
        // A frame before the flag is made, so that its whole life runs on the fixed delta.
        Frame(0);
        Derud::Cloth& cloth = Flag(32, 0.05f);
        PinFirstColumn(cloth, 32);
        EXPECT_TRUE(cloth.HasSimulation());
        cloth.SetExternalAcceleration(Vector3f(0, 0, 3));
        for (int i = 0; i < 300; ++i)
            Frame(1.0 / 60);
        // FNV-1a over the raw bytes of the positions in vertex order: a difference in a single
        // bit, or in the order, gives another hash.
        uint64_t hash = 1469598103934665603ull;
        for (const Vector3f& p : cloth.GetPositions())
        {
            unsigned char bytes[sizeof(Vector3f)];
            std::memcpy(bytes, &p, sizeof(bytes));
            for (unsigned char c : bytes)
                hash = (hash ^ c) * 1099511628211ull;
        }
        // Plain EXPECTs, since an ASSERT cannot be used in a function that returns a value. They
        // keep a flag that never moved from passing by giving equal hashes.
        EXPECT_EQ(cloth.GetPositions()[0].x, 0.0f) << "the pole holds";
        // Vertex 31 is the far end of the top row. It starts at y = 0 and is not pinned, so a
        // lower position comes from the simulation.
        EXPECT_LT(cloth.GetPositions()[31].y, -0.2f) << "the free edge fell";
        DestroyObjectHighLevel(&cloth.GetGameObject());
        m_Made.clear();
        // A frame without a cloth releases the clothing scene, so the next run starts in a new one
        // and not in one with a past.
        Frame(1.0 / 60);
        return hash;
    }
};

TEST_F(ClothDeterminismTest, AFlagGivesOneHashWithZeroOneAndFourWorkers)
{
    // The reference run has no job queue at all, which is a different case from the queue with 0
    // workers in the loop.
    const uint64_t withoutQueue = FlagHash();
    for (int workers : {0, 1, 4})
    {
        CreateJobQueue("Derud Job System", "Worker Thread", workers);
        const uint64_t hash = FlagHash();
        // FlagHash has destroyed its flag and let the scene go by now, so the queue is taken down
        // with no cloth left to step.
        DestroyJobQueue();
        EXPECT_EQ(hash, withoutQueue) << workers << " workers";
    }
}

} // namespace
