// Canvases as a tree on the recording device: settings nested canvases read from their root
// and sorting root, render modes and the driven rect transform, the manager's lists and draw
// order, the instruction list (pop instructions, placeholders, absolute indices), the dirty
// rules of canvas renderers, canvas groups, and the stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
using namespace UI;

// The tag manager's slot of the manager context ("a global game manager in context slot 2").
constexpr int kTagManagerContextSlot = 2;

class CanvasTreeTest : public canvastest::CanvasTest
{
protected:
    UI::Canvas& Root(int mode = kScreenSpaceOverlay) { return MakeCanvas("Root", mode); }

    // Each handle names its canvas data and the index of its instruction there. A renderer held by
    // another canvas is skipped, since its index counts in another list and would mark or overrun
    // a slot here. Slots that no listed renderer claims keep -1, so callers must pass all
    // renderers of the canvas if -1 is to mean a placeholder.
    static std::vector<int> InstructionOrder(UI::Canvas& canvas, const std::vector<UI::CanvasRenderer*>& renderers)
    {
        // The renderer (by position in `renderers`) each instruction belongs to, 10 + n for the
        // pop instruction of renderer n, -1 for a placeholder.
        std::vector<int> order(canvas.GetCanvasData().instructions.size(), -1);
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            if (renderers[i]->GetMainHandle().canvasData == &canvas.GetCanvasData())
                order[renderers[i]->GetMainHandle().instructionIndex] = (int)i;
            if (renderers[i]->GetPopHandle().canvasData == &canvas.GetCanvasData())
                order[renderers[i]->GetPopHandle().instructionIndex] = 10 + (int)i;
        }
        return order;
    }

    // Puts a tag manager with three layers into the manager context. The ids 7, 0 and 9 do not
    // follow the list order, so a test can tell an id from a layer's value. The caller must clear
    // the context slot again before the object model goes away.
    TagManager& InstallSortingLayers()
    {
        TagManager& tags = *CreateObjectFromCode<TagManager>();
        SetManagerPtrInContext(kTagManagerContextSlot, &tags);
        TagManagerFileData data;
        tags.BeginFileRead(data);
        SortingLayerEntry back, def, front;
        back.name = DerudStr("Back");
        back.uniqueID = 7;
        def.name = DerudStr("Default");
        def.uniqueID = 0;
        front.name = DerudStr("Front");
        front.uniqueID = 9;
        data.sortingLayers = {back, def, front};
        tags.ReadFileData(data);
        return tags;
    }
};

// Follows one nested canvas through its two states: while it inherits, getters answer from the
// root and its sorting order has no effect; with override sorting on, it answers with its own
// order.
TEST_F(CanvasTreeTest, NestedCanvasesReadFromRootAndSortingRoot)
{
    UI::Canvas& root = Root();
    root.SetScaleFactor(2.0f);
    root.SetReferencePixelsPerUnit(50.0f);
    root.SetSortingOrder(3);
    root.SetPixelPerfect(true);
    UI::Canvas& nested = MakeCanvas("Nested", kScreenSpaceOverlay, &TransformOf(root));
    ASSERT_EQ(&root, nested.GetParentCanvas());
    EXPECT_EQ(2.0f, nested.GetScaleFactor());
    EXPECT_EQ(50.0f, nested.GetReferencePixelsPerUnit());
    EXPECT_EQ(3, nested.GetSortingOrder());
    EXPECT_TRUE(nested.GetPixelPerfect()) << "inherited while the override is off";
    nested.SetOverridePixelPerfect(true);
    EXPECT_FALSE(nested.GetPixelPerfect());

    nested.SetSortingOrder(9);
    EXPECT_EQ(3, nested.GetSortingOrder()) << "ignored while it does not override sorting";
    // A mode set on a nested canvas is passed up, so this turns the whole tree to world space.
    nested.SetRenderMode(kWorldSpace);
    EXPECT_EQ(kWorldSpace, root.GetStoredRenderMode()) << "the root takes the mode";
    EXPECT_EQ(kWorldSpace, nested.GetRenderMode());
    nested.SetSortingBucketNormalizedSize(0.5f);
    EXPECT_FLOAT_EQ(0.1f, root.GetSortingBucketNormalizedSize()) << "ignored on a nested canvas; unset reads 0.1";

    // Overriding sorting moves it into the manager's list, where it sorts as a root.
    EXPECT_FALSE(GetCanvasManager().Contains(&nested));
    // Turning the override on takes the canvas out of the root's nested list as well; turning it
    // off reverses both steps. A canvas left in both lists would be reached twice by walks such as
    // the one in Frame.
    nested.SetOverrideSorting(true);
    EXPECT_TRUE(GetCanvasManager().Contains(&nested));
    EXPECT_TRUE(root.GetNestedCanvases().empty());
    nested.SetSortingOrder(9);
    EXPECT_EQ(9, nested.GetSortingOrder());
    nested.SetOverrideSorting(false);
    EXPECT_FALSE(GetCanvasManager().Contains(&nested));
    ASSERT_EQ(1u, root.GetNestedCanvases().size());
    EXPECT_EQ(3, nested.GetSortingOrder());
    root.SetOverrideSorting(true);
    EXPECT_FALSE(root.GetOverrideSorting()) << "ignored on a root";
}

TEST_F(CanvasTreeTest, ScreenSpaceRootsDriveTheirRectTransform)
{
    // A camera-mode root without camera is an overlay: sized to the screen, centred.
    UI::Canvas& root = Root(kScreenSpaceCamera);
    EXPECT_EQ(kScreenSpaceCamera, root.GetStoredRenderMode());
    // The stored mode is what was set, the other what applies: with no camera to stand in front
    // of, the canvas acts as an overlay.
    EXPECT_EQ(kScreenSpaceOverlay, root.GetRenderMode());
    root.SetScaleFactor(2.0f);
    UI::RectTransform& rect = *root.GetRectTransform();
    // Size and position are both (512, 384) for different reasons: the size is 1024 x 768 divided
    // by the scale factor 2, the position is the middle of the screen. The local scale of 2 in x
    // and y brings the rect back to full screen size, so the pixel rect stays 1024 x 768.
    EXPECT_EQ(Vector2f(512, 384), rect.GetSizeDelta());
    EXPECT_EQ(Vector2f(512, 384), rect.GetAnchoredPosition());
    EXPECT_EQ(Vector3f(2, 2, 1), rect.GetLocalScale());
    EXPECT_EQ(Rectf(0, 0, 1024, 768), root.GetPixelRect());
    root.SetScaleFactor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(2.0f, root.GetScaleFactor()) << "NaN is ignored";
    // Zero and negative values are raised to 0.0001, whereas NaN leaves the old value. The screen
    // size is divided by the scale factor, so a zero would give the rect an infinite size.
    root.SetScaleFactor(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, root.GetScaleFactor());
    root.SetReferencePixelsPerUnit(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(100.0f, root.GetReferencePixelsPerUnit()) << "NaN is ignored like the scale factor";
    root.SetReferencePixelsPerUnit(-5.0f);
    EXPECT_FLOAT_EQ(0.0001f, root.GetReferencePixelsPerUnit());
}

// Data can pair a canvas with a plain transform (nothing on the add-component road allows it):
// the consistency check turns it into a rect transform, with the pose and the children kept, and
// the canvas drives it from then on.
TEST_F(CanvasTreeTest, TheConsistencyCheckGivesACanvasItsRectTransform)
{
    Derud::GameObject& go = CreateGameObject("Loaded", "Transform", nullptr);
    Transform& plain = *go.QueryComponent<Transform>();
    plain.SetLocalPosition(Vector3f(3, 4, 5));
    Derud::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
    child.QueryComponent<Transform>()->SetParent(&plain, Transform::kNoParentMessages);
    std::string error;
    // The unchecked add leaves the plain transform in place, so GetRectTransform returns null, as
    // it would for such loaded data.
    ASSERT_NE(nullptr, AddComponentUnchecked(go, CLASS_Canvas, nullptr, &error)) << error;
    UI::Canvas& canvas = *go.QueryComponent<UI::Canvas>();
    ASSERT_EQ(nullptr, canvas.GetRectTransform());

    // This replaces the Transform component, so the reference `plain` must not be used afterwards;
    // the checks below fetch the transform through the game objects again. The child was attached
    // to the replaced one, and its parent link has to follow.
    canvas.CheckConsistency();
    UI::RectTransform* rect = canvas.GetRectTransform();
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(static_cast<Transform*>(rect), go.QueryComponent<Transform>()) << "one transform, the rect";
    EXPECT_EQ(Vector3f(3, 4, 5), rect->GetLocalPosition());
    EXPECT_EQ(static_cast<Transform*>(rect), child.QueryComponent<Transform>()->GetParent());

    canvas.SetRenderMode(kScreenSpaceOverlay);
    EXPECT_EQ(Vector2f(1024, 768), rect->GetSizeDelta()) << "the canvas drives the new rect";
}

// A script's mode outside 0..2 is kept as given and read back, on the root and through a
// nested canvas alike; a file's is brought into range when read.
TEST_F(CanvasTreeTest, AScriptsUnknownRenderModeIsKeptAsGiven)
{
    UI::Canvas& root = Root(kScreenSpaceOverlay);
    UI::Canvas& nested = MakeCanvas("Nested", kScreenSpaceOverlay, &TransformOf(root));
    // The value goes up to the root, and both canvases read it back from there. Nothing maps 5 to
    // a known mode, unlike the tolerant read further down, which turns a stored 7 into world
    // space.
    nested.SetRenderMode(5);
    EXPECT_EQ(5, (int)root.GetStoredRenderMode());
    EXPECT_EQ(5, (int)root.GetRenderMode());
    EXPECT_EQ(5, (int)nested.GetRenderMode());
    root.SetRenderMode(kScreenSpaceOverlay);
    EXPECT_EQ(kScreenSpaceOverlay, nested.GetRenderMode());
}

TEST_F(CanvasTreeTest, CameraCanvasesAlignExceptWithACameraBelowThem)
{
    Derud::GameObject& cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    Camera* camera = cameraObject.QueryComponent<Camera>();
    // The camera looks along +z from z = -10, so a plane distance of 100 puts the canvas at -10 +
    // 100 = 90.
    cameraObject.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    UI::Canvas& root = Root(kScreenSpaceCamera);
    root.SetCamera(camera);
    root.SetPlaneDistance(100.0f);
    EXPECT_EQ(kScreenSpaceCamera, root.GetRenderMode());
    GetCanvasManager().UpdateCanvasRectTransform();
    GetCanvasManager().AlignCanvasRectTransformWithCamera();
    const Vector3f aligned = TransformOf(root).GetPosition();
    EXPECT_NEAR(90.0f, aligned.z, 1e-3f);
    // Half the view's height at 100 units over 768 pixels: one unit per pixel at that depth.
    const float u = 2.0f * 100.0f * std::tan(camera->GetFov() * kPI / 360.0f) / 768.0f;
    // The scale makes the canvas's 768 units fill the view height at the plane distance. For a
    // field of view of 60 degrees that would be 2 x 100 x tan(30 degrees) / 768, about 0.15.
    EXPECT_NEAR(u, root.GetRectTransform()->GetLocalScale().x, 1e-5f);

    // A camera below its own canvas would move with it: no alignment.
    UI::Canvas& other = MakeCanvas("Other", kScreenSpaceCamera);
    Derud::GameObject& childCamera = CreateGameObject("Child camera", "Transform", "Camera", nullptr);
    childCamera.QueryComponent<Transform>()->SetParent(&TransformOf(other), Transform::kNoParentMessages);
    childCamera.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, -10));
    other.SetCamera(childCamera.QueryComponent<Camera>());
    // An alignment would overwrite this position, so finding (5, 5, 5) unchanged shows that the
    // call did nothing. If it moved the canvas, the child camera would move along and the next
    // call would move both again.
    TransformOf(other).SetPosition(Vector3f(5, 5, 5));
    other.AlignCanvasRectTransformWithCamera();
    EXPECT_EQ(Vector3f(5, 5, 5), TransformOf(other).GetPosition());
}

TEST_F(CanvasTreeTest, OverlayModeResetsTheSortingLayerToDefault)
{
    InstallSortingLayers();
    UI::Canvas& root = Root(kWorldSpace);
    root.SetSortingLayerID(9);
    EXPECT_EQ(9, root.GetSortingLayerID());
    EXPECT_EQ(1, root.GetCachedSortingLayerValue()) << "values count from \"Default\"";
    EXPECT_EQ("Front", root.GetSortingLayerName());
    root.SetSortingLayerID(12345);
    EXPECT_EQ(0, root.GetSortingLayerID()) << "an unknown id becomes 0";
    root.SetSortingLayerName("Back");
    EXPECT_EQ(7, root.GetSortingLayerID());
    root.SetRenderMode(kScreenSpaceOverlay);
    EXPECT_EQ(0, root.GetSortingLayerID());
    EXPECT_EQ(0, root.GetCachedSortingLayerValue()) << "the value of \"Default\"";
    root.SetSortingLayerID(9);
    EXPECT_EQ(0, root.GetSortingLayerID()) << "overlay canvases keep \"Default\"";
    // The tag manager belongs to this test's object model, so the context must drop its pointer
    // before TearDown destroys the model. The test uses no ASSERT, so this line is reached even
    // when a check fails.
    SetManagerPtrInContext(kTagManagerContextSlot, nullptr);
}

// Two numberings come from the same tree: the relative depth counts inside one canvas's
// instruction list, while the absolute depth runs on through the nested canvases.
TEST_F(CanvasTreeTest, PopInstructionsFollowDescendantsAndAbsoluteIndicesSpanNestedCanvases)
{
    UI::Canvas& root = Root();
    Derud::Material* material = MakeMaterial();
    UI::CanvasRenderer& mask = MakeElement("Mask", &TransformOf(root), Rectf(0, 0, 100, 100), material);
    mask.SetHasPopInstruction(true);
    UI::CanvasRenderer& child1 = MakeElement("Child 1", &TransformOf(mask), Rectf(0, 0, 10, 10), material);
    UI::CanvasRenderer& child2 = MakeElement("Child 2", &TransformOf(mask), Rectf(20, 0, 10, 10), material);
    // A nested canvas with no renderers gets no placeholder; one with a deep renderer does.
    MakeCanvas("Empty nested", kScreenSpaceOverlay, &TransformOf(root));
    UI::Canvas& nested = MakeCanvas("Nested", kScreenSpaceOverlay, &TransformOf(root));
    Derud::GameObject& holder = MakeObject("Holder", &TransformOf(nested));
    UI::CanvasRenderer& inner1 = MakeElement("Inner 1", holder.QueryComponent<Transform>(), Rectf(0, 0, 5, 5), material);
    UI::CanvasRenderer& inner2 = MakeElement("Inner 2", &TransformOf(nested), Rectf(10, 0, 5, 5), material);
    UI::CanvasRenderer& last = MakeElement("Last", &TransformOf(root), Rectf(200, 0, 10, 10), material);
    Frame();

    // Slots 0 to 2 hold the mask and its children, slot 3 the mask's pop instruction (10 + 0),
    // slot 4 the nested canvas's placeholder and slot 5 the last element. The pop must come after
    // both children, since it closes what the mask opened around them.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 10, -1, 3}), InstructionOrder(root, {&mask, &child1, &child2, &last}));
    // The empty canvas comes first in the hierarchy but does not count: the order runs over nested
    // canvases that have a placeholder.
    EXPECT_EQ(0, nested.GetNestedOrder());
    EXPECT_EQ(0, mask.GetAbsoluteDepth());
    EXPECT_EQ(1, child1.GetAbsoluteDepth());
    EXPECT_EQ(2, child2.GetAbsoluteDepth());
    // The pop instruction uses number 3, so the nested canvas starts at 4. The placeholder takes
    // no absolute number but its content does, 4 and 5, which leaves 6 for Last. In the root's own
    // list the placeholder does take slot 4, so Last has the relative depth 5.
    EXPECT_EQ(4, inner1.GetAbsoluteDepth()) << "the nested canvas continues the root's numbering";
    EXPECT_EQ(5, inner2.GetAbsoluteDepth());
    EXPECT_EQ(6, last.GetAbsoluteDepth());
    EXPECT_EQ(0, inner1.GetRelativeDepth());
    EXPECT_EQ(5, last.GetRelativeDepth());

    // Batches: the root's elements, then the placeholder, then the last element.
    const Batches& batches = root.GetBatches();
    ASSERT_EQ(3u, batches.batches.size());
    EXPECT_TRUE(batches.batches[1].nestedCanvas);
    EXPECT_EQ(2u, nested.GetBatches().subBatches[0].range.vertexCount / 4);
}

// Runs the setters one after another on the same element and compares the exact flags each leaves.
// The order matters: the repeated clip rect and the switch to no clipping rely on the case before
// them. Setting an equal colour still marks the renderer, whereas the other unchanged values leave
// the flags at 0.
TEST_F(CanvasTreeTest, RendererDirtyRules)
{
    UI::Canvas& root = Root();
    Derud::Material* material = MakeMaterial();
    Texture2D* texture = MakeTexture(4, 4);
    UI::CanvasRenderer& element = MakeElement("Element", &TransformOf(root), Rectf(0, 0, 10, 10), material, texture);
    Frame();
    ASSERT_EQ(0, element.GetDirtyFlags());
    ASSERT_EQ(1u, root.GetBatches().batches.size());

    const struct
    {
        const char* what;
        void (*change)(UI::CanvasRenderer&, Texture2D*);
        uint16_t flags;
    } cases[] = {
        {"the same colour again", [](UI::CanvasRenderer& r, Texture2D*) { r.SetColor(r.GetColor()); }, 0x840},
        {"the same texture", [](UI::CanvasRenderer& r, Texture2D* t) { r.SetTexture(t); }, 0},
        {"the same cull flag", [](UI::CanvasRenderer& r, Texture2D*) { r.SetShouldCull(false); }, 0},
        {"clipping on", [](UI::CanvasRenderer& r, Texture2D*) { r.EnableRectClipping(Rectf(0, 0, 5, 5)); }, 0x810},
        {"the same clip rect", [](UI::CanvasRenderer& r, Texture2D*) { r.EnableRectClipping(Rectf(0, 0, 5, 5)); }, 0},
        {"clipping off", [](UI::CanvasRenderer& r, Texture2D*) { r.DisableRectClipping(); }, 0x810},
        {"the same material", [](UI::CanvasRenderer& r, Texture2D*) { r.SetMaterial(r.GetMaterial(0), 0); }, 0},
        {"the same material count", [](UI::CanvasRenderer& r, Texture2D*) { r.SetMaterialCount(1); }, 0},
    };
    for (const auto& c : cases)
    {
        c.change(element, texture);
        EXPECT_EQ(c.flags, element.GetDirtyFlags()) << c.what;
        // The frame consumes the flags, so the next case starts from 0 again.
        Frame();
    }

    // Out-of-range material indices log and change nothing.
    {
        ScopedLogCapture log;
        element.SetMaterial(material, 1);
        element.SetMaterial(material, -1);
        EXPECT_EQ(2, log.Count("Failed setting material. Index is out of bounds.")) << log.Text();
        EXPECT_EQ(nullptr, element.GetMaterial(1));
        EXPECT_EQ(nullptr, element.GetMaterial(-1));
    }
}

// Clippers cull only renderers that moved: one not yet in a canvas must count as moved, or a
// new element outside its clip is drawn unculled (and, under an empty clip, unclipped) once.
TEST_F(CanvasTreeTest, ARendererCountsAsMovedUntilItsCanvasTakesIt)
{
    UI::Canvas& root = Root();
    Derud::GameObject& go = MakeObject("Fresh", &TransformOf(root));
    std::string error;
    ASSERT_NE(nullptr, AddComponent(go, CLASS_CanvasRenderer, nullptr, &error)) << error;
    UI::CanvasRenderer& fresh = *go.QueryComponent<UI::CanvasRenderer>();
    EXPECT_FALSE(fresh.GetMainHandle().IsAttached());
    EXPECT_TRUE(fresh.HasMoved()) << "before its first frame";
    Frame();
    // ASSERT, because HasMoved also answers true for an unattached renderer, and the check after
    // it would then fail for the wrong reason.
    ASSERT_TRUE(fresh.GetMainHandle().IsAttached());
    EXPECT_FALSE(fresh.HasMoved()) << "placed and synchronised";
    TransformOf(fresh).SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_TRUE(fresh.HasMoved()) << "moved inside its canvas";
    Frame();
    EXPECT_FALSE(fresh.HasMoved());
}

TEST_F(CanvasTreeTest, PotentialCountsAndSubMeshes)
{
    UI::Canvas& root = Root();
    Derud::Material* material = MakeMaterial();
    UI::CanvasRenderer& element = MakeElement("Element", &TransformOf(root), Rectf(0, 0, 10, 10), material);
    Frame();
    EXPECT_EQ(4u, root.GetCanvasData().totalVertexCount);
    EXPECT_EQ(6u, root.GetCanvasData().totalIndexCount);
    // The pop instruction draws the same quad again: 4 + 4 = 8 vertices. Culling drops both
    // copies, so the total then falls to 0 rather than to 4.
    element.SetHasPopInstruction(true);
    Frame();
    EXPECT_EQ(8u, root.GetCanvasData().totalVertexCount) << "the pop instruction counts twice";
    element.SetShouldCull(true);
    Frame();
    EXPECT_EQ(0u, root.GetCanvasData().totalVertexCount) << "a culled renderer adds nothing";
    EXPECT_TRUE(root.GetBatches().batches.empty());
    element.SetShouldCull(false);
    element.SetHasPopInstruction(false);

    // Three sub-meshes and one material draw one sub-mesh.
    Mesh* mesh = MakeQuadMesh(0, 0, 10, 10);
    // The sub-mesh count is raised before indices are set for sub-meshes 1 and 2. The three hold
    // 18 indices in total, but with one material min(3, 1) = 1 sub-mesh is used and the batch has
    // 6.
    mesh->SetSubMeshCount(3);
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetIndices(indices, 6, 1, kPrimitiveTriangles);
    mesh->SetIndices(indices, 6, 2, kPrimitiveTriangles);
    element.SetMesh(mesh);
    Frame();
    ASSERT_EQ(1u, root.GetBatches().batches.size());
    EXPECT_EQ(1, root.GetCanvasData().instructions[0].usedSubMeshCount);
    EXPECT_EQ(6u, root.GetBatches().subBatches[0].range.indexCount);

    // More than eight sub-meshes: the first eight, with a warning.
    Mesh* many = MakeQuadMesh(0, 0, 10, 10);
    many->SetSubMeshCount(9);
    ScopedLogCapture log;
    element.SetMesh(many);
    EXPECT_EQ(1, log.Count("Mesh has more than the 8 submeshes. Extra submeshes will be ignored.")) << log.Text();
}

TEST_F(CanvasTreeTest, MovingTheCanvasKeepsGeometryMovingAnElementRegenerates)
{
    // World space, because an overlay root drives its own rect transform and would not keep a
    // position set from outside.
    UI::Canvas& root = Root(kWorldSpace);
    UI::CanvasRenderer& element = MakeElement("Element", &TransformOf(root), Rectf(0, 0, 10, 10), MakeMaterial());
    Frame();
    TransformOf(root).SetPosition(Vector3f(100, 0, 0));
    EXPECT_EQ(0x13, element.GetDirtyFlags()) << "matrices refreshed, batches kept";
    // Called on its own instead of through Frame: a whole frame would also generate the batches
    // and clear the state being checked.
    GetCanvasManager().UpdateDirtyRenderers(&root);
    EXPECT_FALSE(root.GetCanvasData().HasFlags(CanvasData::kBatchesDirty));
    Frame();
    TransformOf(element).SetLocalPosition(Vector3f(5, 0, 0));
    // Against the 0x13 above, moving the element adds the bit 0x800, and with it the batches
    // become dirty. Moving the canvas as a whole leaves the places of its elements relative to
    // each other alone, so the old geometry still fits.
    EXPECT_EQ(0x813, element.GetDirtyFlags());
    GetCanvasManager().UpdateDirtyRenderers(&root);
    EXPECT_TRUE(root.GetCanvasData().HasFlags(CanvasData::kBatchesDirty));
}

TEST_F(CanvasTreeTest, InactiveRenderersKeepTheirFlagsAndAreNotQueuedOnAnInactiveCanvas)
{
    UI::Canvas& root = Root();
    UI::CanvasRenderer& element = MakeElement("Element", &TransformOf(root), Rectf(0, 0, 10, 10), MakeMaterial());
    Frame();
    element.GetGameObject().Activate();
    element.GetGameObject().Deactivate(Derud::kNormalDeactivate);
    // The colour change marks the inactive renderer. UpdateDirtyRenderers must pass over it
    // without clearing the mark, or the new colour would be lost when the object becomes active
    // again.
    element.SetColor(ColorRGBAf(1, 0, 0, 1));
    GetCanvasManager().UpdateDirtyRenderers(&root);
    EXPECT_EQ(0x840, element.GetDirtyFlags()) << "kept until the game object is active again";
    element.GetGameObject().Activate();
}

TEST_F(CanvasTreeTest, OverlayDrawOrderAndDisplays)
{
    // Told apart by the scale factor in their projection.
    UI::Canvas& five = Root();
    five.SetSortingOrder(5);
    five.SetScaleFactor(5);
    UI::Canvas& one = MakeCanvas("One", kScreenSpaceOverlay);
    one.SetSortingOrder(1);
    one.SetScaleFactor(1);
    UI::Canvas& display1 = MakeCanvas("Display 1", kScreenSpaceOverlay);
    display1.SetTargetDisplay(1);
    display1.SetScaleFactor(3);
    Derud::Material* material = MakeMaterial();
    for (UI::Canvas* c : {&five, &one, &display1})
        MakeElement("Element", &TransformOf(*c), Rectf(0, 0, 10, 10), material);
    EXPECT_LT(GetCanvasManager().GetRenderOrder(&one), GetCanvasManager().GetRenderOrder(&five));
    Frame();

    // The last projection a display's overlays set is that of the canvas drawn last: its x
    // scale is 2 / width times the canvas's scale factor.
    auto drawn = [&](int display, float& lastScale) {
        m_Device.ClearCalls();
        // Starts from a known projection. This call is recorded too, which is why 1 is taken off
        // the count below. For the canvas with scale factor 5 the x scale is 5 x 2 / 1024, and
        // multiplying by 1024 / 2 gives 5 back.
        m_Device.SetProjectionMatrix(Matrix4x4f::identity);
        GetCanvasManager().RenderOverlays(display);
        lastScale = m_Device.GetProjectionMatrix().Get(0, 0) * 1024.0f / 2.0f;
        return m_Device.CountCalls("SetProjectionMatrix") - 1;
    };
    float last = 0;
    EXPECT_EQ(2u, drawn(0, last)) << "the two canvases of display 0";
    EXPECT_NEAR(5.0f, last, 1e-4f) << "sorting order 5 draws after 1";
    EXPECT_EQ(1u, drawn(1, last));
    EXPECT_NEAR(3.0f, last, 1e-4f);
    EXPECT_EQ(0u, drawn(2, last));
}

TEST_F(CanvasTreeTest, ChangesInTheWillRenderCallbackAreDrawnThatFrame)
{
    // Static, because the callback is a plain function pointer and its lambda cannot capture a
    // local.
    static UI::CanvasRenderer* s_Element = nullptr;
    UI::Canvas& root = Root();
    s_Element = &MakeElement("Element", &TransformOf(root), Rectf(0, 0, 10, 10), MakeMaterial());
    Frame();
    // The callback runs inside WillRenderCanvases, before the canvases take over the renderers'
    // changes, so the colour must reach the instruction in the same frame and leave no flag for
    // the next one.
    SetSendWillRenderCanvasesFunction(+[] { s_Element->SetColor(ColorRGBAf(1, 0, 0, 1)); });
    Frame();
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), root.GetCanvasData().instructions[0].color);
    EXPECT_EQ(0, s_Element->GetDirtyFlags());
    s_Element = nullptr;
}

TEST_F(CanvasTreeTest, CanvasGroupsMultiplyAndCanIgnoreParents)
{
    UI::Canvas& root = Root();
    Derud::Material* material = MakeMaterial();
    Derud::GameObject& outer = MakeObject("Outer", &TransformOf(root));
    Derud::GameObject& inner = MakeObject("Inner", outer.QueryComponent<Transform>());
    std::string error;
    ASSERT_NE(nullptr, AddComponent(outer, CLASS_CanvasGroup, nullptr, &error)) << error;
    ASSERT_NE(nullptr, AddComponent(inner, CLASS_CanvasGroup, nullptr, &error)) << error;
    UI::CanvasGroup& outerGroup = *outer.QueryComponent<UI::CanvasGroup>();
    UI::CanvasGroup& innerGroup = *inner.QueryComponent<UI::CanvasGroup>();
    UI::CanvasRenderer& element = MakeElement("Element", inner.QueryComponent<Transform>(), Rectf(0, 0, 10, 10), material);
    // The alphas on the way up multiply: 0.5 x 0.5 = 0.25 reaches the element's instruction.
    outerGroup.SetAlpha(0.5f);
    innerGroup.SetAlpha(0.5f);
    Frame();
    const UIInstruction& instruction = root.GetCanvasData().instructions[element.GetRelativeDepth()];
    EXPECT_FLOAT_EQ(0.25f, instruction.inheritedAlpha);

    // An outer alpha of 0 would hide the element; ignoring parent groups leaves the inner 0.5, and
    // the batch is still there.
    outerGroup.SetAlpha(0.0f);
    innerGroup.SetIgnoreParentGroups(true);
    Frame();
    EXPECT_FLOAT_EQ(0.5f, root.GetCanvasData().instructions[element.GetRelativeDepth()].inheritedAlpha);
    EXPECT_EQ(1u, root.GetBatches().batches.size());

    // The outer alpha is still 0 here. Getting 0.5 although the inner group listens to its parents
    // again proves that the disabled group counts as 1.
    outerGroup.SetEnabled(false);
    innerGroup.SetIgnoreParentGroups(false);
    Frame();
    EXPECT_FLOAT_EQ(0.5f, root.GetCanvasData().instructions[element.GetRelativeDepth()].inheritedAlpha)
        << "a disabled group no longer applies";

    // Out-of-range values as the setter takes them.
    for (const auto& [in, out] : std::vector<std::pair<float, float>>{{2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 1.0f}, {0.3f, 0.3f}})
    {
        // NaN comes out as 1, so it cannot spread through the products of nested groups.
        innerGroup.SetAlpha(in);
        EXPECT_FLOAT_EQ(out, innerGroup.GetAlpha()) << in;
    }

    // A group with alpha 0 on the canvas's own game object: the canvas draws nothing.
    ASSERT_NE(nullptr, AddComponent(root.GetGameObject(), CLASS_CanvasGroup, nullptr, &error)) << error;
    root.GetGameObject().QueryComponent<UI::CanvasGroup>()->SetAlpha(0.0f);
    Frame();
    EXPECT_TRUE(root.GetBatches().batches.empty());
    EXPECT_FLOAT_EQ(0.0f, root.CalculateCanvasAlpha());
}

TEST_F(CanvasTreeTest, ManagerListKeepsEachModeInOrder)
{
    // Mixed modes: each mode's canvases sort among the places they hold.
    UI::Canvas& world = Root(kWorldSpace);
    UI::Canvas& overlayHigh = MakeCanvas("High", kScreenSpaceOverlay);
    overlayHigh.SetSortingOrder(7);
    UI::Canvas& world2 = MakeCanvas("World 2", kWorldSpace);
    UI::Canvas& overlayLow = MakeCanvas("Low", kScreenSpaceOverlay);
    overlayLow.SetSortingOrder(2);
    GetCanvasManager().SortList();
    std::vector<UI::Canvas*> overlays, worlds;
    for (UI::Canvas* c : GetCanvasManager().GetCanvases())
        (c->GetRenderMode() == kScreenSpaceOverlay ? overlays : worlds).push_back(c);
    EXPECT_EQ((std::vector<UI::Canvas*>{&overlayLow, &overlayHigh}), overlays);
    EXPECT_EQ((std::vector<UI::Canvas*>{&world, &world2}), worlds) << "world canvases keep their order";
    // Null is in no list and ranks one past the last index, behind each listed canvas.
    EXPECT_EQ((int)GetCanvasManager().GetCanvases().size(), GetCanvasManager().GetRenderOrder(nullptr));
}

// Writes and reads with the byte order fixed as a template argument on both sides. The numbers
// differ from the defaults seen elsewhere (plane distance 100, bucket size 0.1, order 0), so a
// field that was not read would show.
TEST_F(CanvasTreeTest, StoredFormRoundTripsInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        UI::Canvas& canvas = Root(kWorldSpace);
        canvas.SetPlaneDistance(42.0f);
        canvas.SetPixelPerfect(true);
        canvas.SetSortingBucketNormalizedSize(0.25f);
        canvas.SetSortingOrder(-3);
        const sertest::Bytes bytes = bigEndian ? sertest::WriteToBytes<true>(canvas) : sertest::WriteToBytes<false>(canvas);
        // Made bare, with no game object: it has no parent canvas to inherit from, so its getters
        // answer with the values read.
        UI::Canvas* read = CreateObjectFromCode<UI::Canvas>();
        bigEndian ? sertest::ReadFromBytes<true>(bytes, *read) : sertest::ReadFromBytes<false>(bytes, *read);
        EXPECT_EQ(kWorldSpace, read->GetStoredRenderMode());
        EXPECT_EQ(42.0f, read->GetPlaneDistance());
        EXPECT_TRUE(read->GetPixelPerfect());
        EXPECT_EQ(0.25f, read->GetSortingBucketNormalizedSize());
        EXPECT_EQ(-3, read->GetSortingOrder());

        Derud::GameObject& go = MakeObject("Group", nullptr);
        std::string error;
        ASSERT_NE(nullptr, AddComponent(go, CLASS_CanvasGroup, nullptr, &error));
        UI::CanvasGroup& group = *go.QueryComponent<UI::CanvasGroup>();
        group.SetAlpha(0.75f);
        group.SetBlocksRaycasts(false);
        const sertest::Bytes groupBytes = bigEndian ? sertest::WriteToBytes<true>(group) : sertest::WriteToBytes<false>(group);
        UI::CanvasGroup* readGroup = CreateObjectFromCode<UI::CanvasGroup>();
        bigEndian ? sertest::ReadFromBytes<true>(groupBytes, *readGroup) : sertest::ReadFromBytes<false>(groupBytes, *readGroup);
        EXPECT_EQ(0.75f, readGroup->GetAlpha());
        EXPECT_FALSE(readGroup->GetBlocksRaycasts());
        EXPECT_TRUE(readGroup->GetInteractable());
    }
}

// The fields of a version-1 canvas: the behaviour's, then only render mode, camera and plane
// distance.
struct VersionOneCanvas
{
    PPtr<Derud::GameObject> gameObject;
    uint8_t enabled = 1;
    int renderMode = 0;
    PPtr<Camera> camera;
    float planeDistance = 25.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        // The enabled field takes a single byte; the padding after it puts renderMode on a 4-byte
        // boundary.
        transfer.Align();
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(camera, "m_Camera");
        transfer.Transfer(planeDistance, "m_PlaneDistance");
    }
};

TEST_F(CanvasTreeTest, TolerantReadsBringValuesIntoRangeAndKeepDefaults)
{
    // Out-of-range values in a current record: render mode 7, bucket size NaN.
    UI::Canvas& source = Root(kWorldSpace);
    source.SetPlaneDistance(42.0f);
    // Stored in the machine's own byte order, so the memcmp with a float in memory can find the
    // plane distance.
    sertest::Stored stored = sertest::StoreNative(source, "Canvas");
    const float plane = 42.0f;
    size_t at = 0;
    // Steps byte by byte to the first place holding 42.0f. Without a match the loop ends at size -
    // 3, and the ASSERT_LT below fails before a patch is written; it also makes sure that the 4
    // bytes patched at + 8 lie inside the record.
    while (at + 4 <= stored.bytes.size() && std::memcmp(&stored.bytes[at], &plane, 4) != 0)
        ++at;
    ASSERT_LT(at + 12, stored.bytes.size());
    const int32_t badMode = 7;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Before the plane distance: the camera reference (12 bytes) and the render mode; after it
    // four flags, then the bucket size.
    std::memcpy(&stored.bytes[at - 16], &badMode, 4);
    std::memcpy(&stored.bytes[at + 8], &nan, 4);
    UI::Canvas* read = CreateObjectFromCode<UI::Canvas>();
    sertest::ReadSafe(stored.tree, stored.bytes, *read, "Canvas");
    EXPECT_EQ(kWorldSpace, read->GetStoredRenderMode()) << "outside 0..2 reads as world space";
    EXPECT_FLOAT_EQ(0.1f, read->GetSortingBucketNormalizedSize()) << "NaN reads as unset";
    EXPECT_EQ(42.0f, read->GetPlaneDistance());

    // A version-1 record made by hand: the later fields keep their defaults.
    VersionOneCanvas old;
    old.renderMode = 0;
    // 25 is not the default of 100, so reading it back proves that the old record's value was
    // taken.
    old.planeDistance = 25.0f;
    sertest::Stored fixture = sertest::Store(old, "Canvas");
    UI::Canvas* fromOld = CreateObjectFromCode<UI::Canvas>();
    sertest::ReadSafe(fixture.tree, fixture.bytes, *fromOld, "Canvas");
    EXPECT_EQ(kScreenSpaceOverlay, fromOld->GetStoredRenderMode());
    EXPECT_EQ(25.0f, fromOld->GetPlaneDistance());
    EXPECT_TRUE(fromOld->GetReceivesEvents());
    EXPECT_FALSE(fromOld->GetOverrideSorting());
    EXPECT_FLOAT_EQ(0.1f, fromOld->GetSortingBucketNormalizedSize());
    EXPECT_EQ(0, fromOld->GetSortingOrder());
    EXPECT_EQ(0, fromOld->GetTargetDisplay());
}
}

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// The slots are filled while SetUp builds the object model, so the test finds them set without
// calling anything. Cleaning up must also empty them, or the player loop would keep calling into a
// manager that is gone.
TEST_F(CanvasTreeTest, TheManagerFillsItsSlotsWhileTheClassesLive)
{
    PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    EXPECT_NE(nullptr, slots.CanvasManagerEmitWorldGeometry);
    EXPECT_NE(nullptr, slots.CanvasmanagerEmitScreenSpaceCameraGeometry);
    EXPECT_NE(nullptr, slots.CanvasManagerRenderOverlays);
    EXPECT_NE(nullptr, slots.UpdateCanvasRectTransform);
    EXPECT_NE(nullptr, slots.AlignCanvasRectTransformWithCamera);
    EXPECT_NE(nullptr, slots.WillRenderCanvases);
    EXPECT_TRUE(GlobalCallbacks::Get().cameraStandaloneRender.Contains(&UI::CanvasManager::EmitDataForCamera));
    UI::CleanupCanvasManager();
    EXPECT_EQ(nullptr, slots.WillRenderCanvases);
    EXPECT_EQ(nullptr, slots.CanvasManagerRenderOverlays);
    EXPECT_FALSE(GlobalCallbacks::Get().cameraStandaloneRender.Contains(&UI::CanvasManager::EmitDataForCamera));
    // Brings the manager back, so TearDown meets the same state as after the other tests.
    UI::InitializeCanvasManager();
}
}

namespace
{
// Renderers keep a plain pointer to their canvas: one destroyed before them must not be reached.
TEST_F(CanvasTreeTest, RenderersOutliveTheirCanvas)
{
    UI::Canvas& root = Root();
    UI::CanvasRenderer& element = MakeElement("Element", &TransformOf(root), Rectf(0, 0, 10, 10), MakeMaterial());
    Frame();
    ASSERT_TRUE(element.GetMainHandle().IsAttached());
    // Destroys just the canvas component: its game object, the transforms and the element stay.
    // The root reference is dead from here on.
    DestroyObjectHighLevel(&root);
    EXPECT_FALSE(element.GetMainHandle().IsAttached()) << "the canvas's clean-up detached it";
    // Changes like these normally reach the canvas through the stored handle. With the handle
    // detached they must leave the canvas's memory alone, and the frame must run without it.
    element.SetColor(ColorRGBAf(1, 0, 0, 1));
    element.SetHasPopInstruction(true);
    TransformOf(element).SetLocalPosition(Vector3f(3, 0, 0));
    Frame();
    DestroyObjectHighLevel(&element);
    EXPECT_TRUE(GetCanvasManager().GetCanvases().empty());
}
}

namespace
{
// The tolerant reader over records of either byte order: values come in as the setters take
// them (group alpha 2 as 1, NaN as 1).
TEST_F(CanvasTreeTest, TolerantReadsInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        UI::Canvas& source = Root(kWorldSpace);
        source.SetPlaneDistance(7.0f);
        source.SetSortingOrder(-12);
        source.SetSortingBucketNormalizedSize(0.5f);
        sertest::Stored stored = sertest::Store(source, "Canvas", bigEndian);
        UI::Canvas* read = CreateObjectFromCode<UI::Canvas>();
        sertest::ReadSafe(stored.tree, stored.bytes, *read, "Canvas", bigEndian ? kSwapEndianess : kNoTransferInstructionFlags);
        EXPECT_EQ(7.0f, read->GetPlaneDistance()) << bigEndian;
        EXPECT_EQ(-12, read->GetSortingOrder()) << bigEndian;
        EXPECT_EQ(0.5f, read->GetSortingBucketNormalizedSize()) << bigEndian;

        for (float badAlpha : {2.0f, std::numeric_limits<float>::quiet_NaN(), -3.0f})
        {
            Derud::GameObject& go = MakeObject("Group", nullptr);
            std::string error;
            ASSERT_NE(nullptr, AddComponent(go, CLASS_CanvasGroup, nullptr, &error));
            UI::CanvasGroup& group = *go.QueryComponent<UI::CanvasGroup>();
            group.SetAlpha(0.25f);
            sertest::Stored bytes = sertest::Store(group, "CanvasGroup", bigEndian);
            // The alpha is the first field after the behaviour's: find 0.25 in the record's order.
            float quarter = 0.25f;
            uint8_t pattern[4];
            std::memcpy(pattern, &quarter, 4);
            // On a little-endian machine 0.25 is 00 00 80 3E in memory; a big-endian record holds
            // it as 3E 80 00 00. The pattern is therefore reversed before the search, and the
            // replacement value in the same way before it is written.
            if (bigEndian)
                std::swap(pattern[0], pattern[3]), std::swap(pattern[1], pattern[2]);
            size_t at = 0;
            while (at + 4 <= bytes.bytes.size() && std::memcmp(&bytes.bytes[at], pattern, 4) != 0)
                ++at;
            ASSERT_LT(at + 4, bytes.bytes.size());
            uint8_t value[4];
            std::memcpy(value, &badAlpha, 4);
            if (bigEndian)
                std::swap(value[0], value[3]), std::swap(value[1], value[2]);
            std::memcpy(&bytes.bytes[at], value, 4);
            UI::CanvasGroup* readGroup = CreateObjectFromCode<UI::CanvasGroup>();
            sertest::ReadSafe(bytes.tree, bytes.bytes, *readGroup, "CanvasGroup", bigEndian ? kSwapEndianess : kNoTransferInstructionFlags);
            // NaN < 0 is false, so NaN shares the expected 1 with the input 2, and -3 expects 0.
            EXPECT_FLOAT_EQ(badAlpha < 0 ? 0.0f : 1.0f, readGroup->GetAlpha()) << badAlpha << (bigEndian ? " big-endian" : "");
            EXPECT_TRUE(readGroup->GetInteractable());
        }
    }
}
}

namespace
{
// Destroying only a nested canvas component: the canvases and elements below it move to the
// canvas above, and nothing keeps the destroyed one.
TEST_F(CanvasTreeTest, DestroyingANestedCanvasComponentHandsItsContentToTheCanvasAbove)
{
    UI::Canvas& root = Root();
    Derud::Material* material = MakeMaterial();
    // The middle of three levels: destroying it leaves both a canvas and an element without their
    // direct parent canvas.
    UI::Canvas& child = MakeCanvas("Child", kScreenSpaceOverlay, &TransformOf(root));
    UI::CanvasRenderer& childElement = MakeElement("Child element", &TransformOf(child), Rectf(0, 0, 10, 10), material);
    UI::Canvas& grandchild = MakeCanvas("Grandchild", kScreenSpaceOverlay, &TransformOf(child));
    MakeElement("Grandchild element", &TransformOf(grandchild), Rectf(20, 0, 10, 10), material);
    Frame();
    ASSERT_EQ(&child, grandchild.GetParentCanvas());
    ASSERT_EQ((std::vector<UI::Canvas*>{&child}), root.GetNestedCanvases());

    // The address is kept for the IsLive question alone and is not dereferenced here.
    const UI::Canvas* destroyed = &child;
    // The component goes, but its game object and transform stay, so the hierarchy from root to
    // grandchild is unbroken and the next canvas upwards is the root.
    DestroyObjectHighLevel(&child);
    ASSERT_FALSE(UI::Canvas::IsLive(destroyed));
    // Several frames with drawing, because a stale pointer to the destroyed canvas could be
    // reached in a later rebuild or while rendering, not just in the first frame.
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        m_Device.ClearCalls();
        GetCanvasManager().RenderOverlays(0);
    }

    EXPECT_EQ((std::vector<UI::Canvas*>{&grandchild}), root.GetNestedCanvases());
    EXPECT_EQ(&root, grandchild.GetParentCanvas());
    EXPECT_EQ(&root.GetCanvasData(), childElement.GetMainHandle().canvasData) << "the element joins the root";
    ASSERT_EQ(1u, grandchild.GetBatches().subBatches.size());
    EXPECT_EQ(1u, grandchild.GetBatches().subBatches[0].range.vertexCount / 4) << "the grandchild's element is batched";
    const Batches& batches = root.GetBatches();
    // The child element comes before the grandchild in the hierarchy, so its batch is first and
    // the grandchild's placeholder second.
    ASSERT_EQ(2u, batches.batches.size());
    EXPECT_FALSE(batches.batches[0].nestedCanvas);
    EXPECT_TRUE(batches.batches[1].nestedCanvas) << "the grandchild is drawn from the root";
}
}

namespace
{
// A plane distance that is not finite is taken as loading takes it: the default, so that the
// camera canvases still sort farthest first.
TEST_F(CanvasTreeTest, APlaneDistanceThatIsNotFiniteBecomesTheDefault)
{
    Derud::GameObject& cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    Camera* camera = cameraObject.QueryComponent<Camera>();
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (float given : cases)
    {
        // Each value gets four new canvases, made in the order near, middle, odd, far. That
        // differs from the expected order, so creation order alone cannot pass the test.
        UI::Canvas& near = MakeCanvas("Near", kScreenSpaceCamera);
        UI::Canvas& middle = MakeCanvas("Middle", kScreenSpaceCamera);
        UI::Canvas& odd = MakeCanvas("Odd", kScreenSpaceCamera);
        UI::Canvas& far = MakeCanvas("Far", kScreenSpaceCamera);
        for (UI::Canvas* c : {&near, &middle, &odd, &far})
            c->SetCamera(camera);
        near.SetPlaneDistance(10.0f);
        middle.SetPlaneDistance(50.0f);
        far.SetPlaneDistance(200.0f);
        // Kept as NaN, the distance would make ordered comparisons false and leave the sort
        // without a consistent order; an infinity would put the canvas at one end. Taken as 100 it
        // falls between 200 and 50.
        odd.SetPlaneDistance(given);
        EXPECT_EQ(100.0f, odd.GetPlaneDistance()) << given;
        EXPECT_EQ((std::vector<UI::Canvas*>{&far, &odd, &middle, &near}), GetCanvasManager().GetCanvases()) << given;
        // The objects go at the end of each round, since the next comparison expects exactly its
        // own four canvases in the list.
        for (UI::Canvas* c : {&near, &middle, &odd, &far})
            DestroyObjectHighLevel(&c->GetGameObject());
    }
}
}
