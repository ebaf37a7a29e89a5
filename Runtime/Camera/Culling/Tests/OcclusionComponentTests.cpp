// Occlusion areas and portals: defaults, what a portal forwards to the renderer scene (nothing
// without an entry in occlusion data) and their stored layouts.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Culling/OcclusionPortal.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Options for a model whose message identifiers are set up before its classes are initialised; the
// handlers follow in SetUp, once the model exists.
ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// Each test gets an object model of its own, built in SetUp and released in TearDown.
class OcclusionComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override { m_Model.reset(); }
    std::unique_ptr<ScopedObjectModel> m_Model;
};

TEST_F(OcclusionComponentTest, Defaults)
{
    Derud::GameObject& go = CreateGameObject("Volume", "Transform", "OcclusionArea", "OcclusionPortal", nullptr);
    const OcclusionArea& area = *go.QueryComponent<OcclusionArea>();
    EXPECT_EQ(Vector3f(1, 1, 1), area.GetSize());
    EXPECT_EQ(Vector3f(0, 0, 0), area.GetCenter());
    EXPECT_TRUE(area.GetIsViewVolume());
    const OcclusionPortal& portal = *go.QueryComponent<OcclusionPortal>();
    EXPECT_TRUE(portal.GetIsOpen());
    EXPECT_EQ(Vector3f(0, 0, 0), portal.GetCenter());
    EXPECT_EQ(Vector3f(1, 1, 1), portal.GetSize());
    // An index of -1 means that the portal has no entry in occlusion data.
    EXPECT_EQ(-1, portal.GetPortalIndex());
}

TEST_F(OcclusionComponentTest, PortalForwardsOnlyWithAnEntry)
{
    RendererScene& scene = GetRendererScene();
    // Calls are compared with this starting count, because the scene is not made by the test and
    // may have counted calls before.
    const int before = scene.GetOcclusionPortalCalls();
    Derud::GameObject& go = CreateGameObject("Door", "Transform", "OcclusionPortal", nullptr);
    OcclusionPortal& portal = *go.QueryComponent<OcclusionPortal>();
    portal.SetIsOpen(false);
    EXPECT_FALSE(portal.GetIsOpen());
    EXPECT_EQ(before, scene.GetOcclusionPortalCalls()) << "unknown to occlusion data: only the flag";

    portal.SetPortalIndex(2);
    // The portal is already closed, and the call is still forwarded: an unchanged flag does not
    // cut it short.
    portal.SetIsOpen(false);
    EXPECT_EQ(before + 1, scene.GetOcclusionPortalCalls());
    EXPECT_FALSE(scene.GetOcclusionPortalEnabled(2)) << "closed while active";
    // Deactivating opens portal 2 in the scene while the component keeps its own flag at closed,
    // so the two may differ.
    go.Deactivate();
    EXPECT_TRUE(scene.GetOcclusionPortalEnabled(2)) << "an inactive portal never blocks";
    portal.SetIsOpen(false);
    EXPECT_TRUE(scene.GetOcclusionPortalEnabled(2)) << "still inactive";
    EXPECT_FALSE(portal.GetIsOpen());
}

TEST_F(OcclusionComponentTest, StoredLayoutsReadBack)
{
    OcclusionArea& area = *CreateObjectFromCode<OcclusionArea>();
    // Values other than the defaults, so that a field the read skipped would show.
    area.SetSize(Vector3f(2, 3, 4));
    area.SetCenter(Vector3f(1, 0, -1));
    area.SetIsViewVolume(false);
    const sertest::Stored stored = sertest::StoreNative(area, "OcclusionArea");
    // 12 + 12 + 12 + 4 = 40 bytes: the one-byte flag is padded to four.
    EXPECT_EQ(12u + 12 + 12 + 4, stored.bytes.size()) << "game object reference, size, centre, flag aligned";
    OcclusionArea& copy = *CreateObjectFromCode<OcclusionArea>();
    sertest::ReadSafe(stored.tree, stored.bytes, copy, "OcclusionArea");
    EXPECT_EQ(Vector3f(2, 3, 4), copy.GetSize());
    EXPECT_EQ(Vector3f(1, 0, -1), copy.GetCenter());
    EXPECT_FALSE(copy.GetIsViewVolume());

    OcclusionPortal& portal = *CreateObjectFromCode<OcclusionPortal>();
    portal.SetIsOpen(false);
    const sertest::Stored portalData = sertest::StoreNative(portal, "OcclusionPortal");
    // Cut inside the centre: the flag before the cut is read, the reader stops at the end.
    OcclusionPortal& truncated = *CreateObjectFromCode<OcclusionPortal>();
    // Leaving off the last 16 bytes removes the 12 of the size and the last 4 of the centre.
    sertest::ReadSafe(portalData.tree, portalData.bytes, truncated, "OcclusionPortal", kNoTransferInstructionFlags, 0,
                      portalData.bytes.size() - 16);
    // A new portal is open, so false can have come only from the stored flag.
    EXPECT_FALSE(truncated.GetIsOpen());
}
}
