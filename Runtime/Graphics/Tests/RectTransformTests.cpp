#include "Runtime/Graphics/Tests/TransformTestSupport.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace xformtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
class RectTransformTest : public TransformTest
{
protected:
    ~RectTransformTest() override
    {
        UI::RectTransform::SetReapplyDrivenPropertiesFunction(nullptr);
        UI::RectTransform::SetSpriteMetricsQuery(nullptr);
    }

    // A root RectTransform whose rectangle is (x, y, width, height): with no parent the anchors
    // span nothing, so the size delta is the size and the anchored position the pivot's place.
    UI::RectTransform& MakeCanvas(const char* name, const Rectf& rect, bool listener = false)
    {
        UI::RectTransform& canvas = MakeRect(name, nullptr, listener);
        canvas.SetPivot(Vector2f(0, 0));
        canvas.SetSizeDelta(Vector2f(rect.width, rect.height));
        canvas.SetAnchoredPosition(Vector2f(0, 0));
        // Rectangles are relative to the pivot: shift the pivot so that the rectangle starts at
        // (x, y) in the canvas's own space.
        canvas.SetPivot(Vector2f(-rect.x / rect.width, -rect.y / rect.height));
        canvas.SetAnchoredPosition(Vector2f(0, 0));
        EXPECT_TRUE(RectEq(canvas.GetRect(), rect));
        return canvas;
    }

    static ::testing::AssertionResult RectEq(const Rectf& a, const Rectf& b, float tolerance = 1e-4f)
    {
        if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.width - b.width) <= tolerance &&
            std::fabs(a.height - b.height) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") vs (" << b.x
                                             << ", " << b.y << ", " << b.width << ", " << b.height << ")";
    }
};

TEST_F(RectTransformTest, DefaultChildUnderDefaultParent)
{
    UI::RectTransform& parent = MakeRect("parent");
    EXPECT_TRUE(RectEq(parent.GetRect(), Rectf(-50, -50, 100, 100)));
    UI::RectTransform& child = MakeRect("child", &parent);
    child.SetLocalPositionWithoutNotification(Vector3f(0, 0, 7));
    EXPECT_TRUE(RectEq(child.CalculateRectInParentSpace(), Rectf(-50, -50, 100, 100)));
    EXPECT_EQ(child.CalculateLocalPosition(), Vector3f(0, 0, 7));
    EXPECT_TRUE(RectEq(child.GetRect(), Rectf(-50, -50, 100, 100)));
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(0, 0, 7));
}

// Anchors, pivot, anchored position and size delta against a parent rectangle that does not sit
// on its pivot: the rectangle in the parent's space, the layout position of the pivot and the
// cached rectangle relative to it.
TEST_F(RectTransformTest, AnchoringCases)
{
    struct Case
    {
        const char* what;
        Vector2f anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rectf inParent;
        Vector2f localPosition;
    };
    const Rectf parentRect(-100, -50, 200, 100);
    const Case cases[] = {
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, -50, 200, 100}, {0, 0}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-90, -45, 180, 90}, {0, 0}},
        {"stretched, shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {0, 0}, {-95, -55, 200, 100}, {5, -5}},
        {"lower-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {-90, -30, 30, 40}, {-90, -30}},
        {"upper-right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {30, 40}, {60, 5, 30, 40}, {90, 45}},
        {"centred, off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {40, 80}, {-10, -60, 40, 80}, {0, 0}},
        {"horizontal stretch, fixed height", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-40, 30}, {-80, 10, 160, 30}, {0, 10}},
        {"anchors in the middle third", {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-50, -25, 100, 50}, {0, 0}},
    };
    UI::RectTransform& parent = MakeCanvas("parent", parentRect);
    for (const Case& c : cases)
    {
        UI::RectTransform& child = MakeRect("child", &parent);
        child.SetAnchorMin(c.anchorMin);
        child.SetAnchorMax(c.anchorMax);
        child.SetPivot(c.pivot);
        child.SetSizeDelta(c.sizeDelta);
        child.SetAnchoredPosition(c.anchoredPosition);
        EXPECT_TRUE(RectEq(child.CalculateRectInParentSpace(), c.inParent)) << c.what;
        EXPECT_TRUE(Near(child.GetLocalPosition(), Vector3f(c.localPosition.x, c.localPosition.y, 0))) << c.what;
        const Rectf expected(c.inParent.x - c.localPosition.x, c.inParent.y - c.localPosition.y, c.inParent.width, c.inParent.height);
        EXPECT_TRUE(RectEq(child.GetRect(), expected)) << c.what;
        EXPECT_TRUE(Near(child.GetPosition(), parent.TransformPoint(child.GetLocalPosition()))) << c.what;
    }
}

TEST_F(RectTransformTest, PlainTransformParentLaysOutAgainstAnEmptyRectangle)
{
    Transform& parent = Make("parent");
    UI::RectTransform& child = MakeRect("child", &parent);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetAnchoredPosition(Vector2f(3, 4));
    EXPECT_TRUE(RectEq(child.CalculateRectInParentSpace(), Rectf(-47, -46, 100, 100)));
    EXPECT_TRUE(Near(child.GetLocalPosition(), Vector3f(3, 4, 0)));
}

TEST_F(RectTransformTest, ResizingTheParentRelaysStretchedChildrenDeepestFirst)
{
    UI::RectTransform& parent = MakeCanvas("parent", Rectf(0, 0, 200, 100), true);
    UI::RectTransform& middle = MakeRect("middle", &parent, true);
    middle.SetAnchorMin(Vector2f(0, 0));
    middle.SetAnchorMax(Vector2f(1, 1));
    middle.SetSizeDelta(Vector2f(-20, -20));
    UI::RectTransform& leaf = MakeRect("leaf", &middle, true);
    leaf.SetAnchorMin(Vector2f(0, 0));
    leaf.SetAnchorMax(Vector2f(0.5f, 1));
    leaf.SetSizeDelta(Vector2f(0, 0));
    UI::RectTransform& fixed = MakeRect("fixed", &middle, true);
    fixed.SetSizeDelta(Vector2f(10, 10));
    Transform& plain = Make("plain", &middle, true);
    UI::RectTransform& belowPlain = MakeRect("belowPlain", &plain, true);
    EXPECT_TRUE(RectEq(middle.GetRect(), Rectf(-90, -40, 180, 80)));
    EXPECT_TRUE(RectEq(leaf.GetRect(), Rectf(-45, -40, 90, 80)));
    const Rectf fixedBefore = fixed.GetRect();
    const Rectf belowPlainBefore = belowPlain.GetRect();
    MessageLog().clear();

    parent.SetSizeDelta(Vector2f(400, 200));
    EXPECT_TRUE(RectEq(middle.GetRect(), Rectf(-190, -90, 380, 180)));
    EXPECT_TRUE(RectEq(leaf.GetRect(), Rectf(-95, -90, 190, 180)));
    EXPECT_TRUE(RectEq(fixed.GetRect(), fixedBefore));
    EXPECT_TRUE(RectEq(belowPlain.GetRect(), belowPlainBefore));
    std::vector<std::string> dimensions;
    for (const std::string& line : MessageLog())
    {
        if (line.find("OnRectTransformDimensionsChange") != std::string::npos)
            dimensions.push_back(line);
    }
    EXPECT_THAT(dimensions, ElementsAre("leaf:OnRectTransformDimensionsChange", "middle:OnRectTransformDimensionsChange",
                                        "parent:OnRectTransformDimensionsChange"));
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition)
{
    UI::RectTransform& parent = MakeCanvas("parent", Rectf(-100, -100, 200, 200));
    UI::RectTransform& child = MakeRect("child", &parent);
    child.SetAnchoredPosition(Vector2f(10, 20));
    EXPECT_TRUE(Near(child.GetLocalPosition(), Vector3f(10, 20, 0)));

    child.SetLocalPosition(Vector3f(13, 16, 5));
    EXPECT_NEAR(child.GetAnchoredPosition().x, 13, 1e-4f);
    EXPECT_NEAR(child.GetAnchoredPosition().y, 16, 1e-4f);
    EXPECT_TRUE(Near(child.GetLocalPosition(), Vector3f(13, 16, 5)));
    EXPECT_TRUE(RectEq(child.GetRect(), Rectf(-50, -50, 100, 100)));

    child.SetPosition(parent.TransformPoint(Vector3f(-40, 0, 5)));
    EXPECT_NEAR(child.GetAnchoredPosition().x, -40, 1e-3f);
    EXPECT_NEAR(child.GetAnchoredPosition().y, 0, 1e-3f);
}

TEST_F(RectTransformTest, SettersIgnoreChangesInTheLeastSignificantBits)
{
    struct Case
    {
        Vector2f a, b;
        bool equal;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1, 1}, {1 + 1e-7f, 1}, true},
        {{1, 1}, {1 + 1e-4f, 1}, false},
        {{0, 0}, {7e-5f, -7e-5f}, true},
        {{0, 0}, {0, 9e-5f}, false},
        {{1000000, 0}, {1000000.5f, 0}, true},
        {{1000000, 0}, {1000002, 0}, false},
        {{nan, 0}, {nan, 0}, false},
        {{0, 0}, {0, nan}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::RectTransform::CompareIgnoreLeastSignificantBits(c.a, c.b), c.equal) << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;

    UI::RectTransform& parent = MakeRect("parent");
    UI::RectTransform& child = MakeRect("child", &parent, true);
    child.SetAnchoredPosition(Vector2f(1, 1));
    Settle(child);
    child.SetAnchoredPosition(Vector2f(1 + 1e-7f, 1));
    EXPECT_THAT(MessageLog(), IsEmpty());
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(1, 1));
    child.SetAnchoredPosition(Vector2f(1 + 1e-4f, 1));
    EXPECT_THAT(MessageLog(), ElementsAre("child:OnTransformChanged:0x41"));
    EXPECT_NEAR(child.GetLocalPosition().x, 1 + 1e-4f, 1e-6f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPositionAndSize)
{
    UI::RectTransform& small = MakeCanvas("small", Rectf(-50, -50, 100, 100));
    UI::RectTransform& big = MakeCanvas("big", Rectf(0, 0, 400, 300));
    big.SetLocalPosition(Vector3f(30, 40, 0));
    UI::RectTransform& child = MakeRect("child", &small);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetSizeDelta(Vector2f(-10, -10));
    child.SetAnchoredPosition(Vector2f(5, 5));
    const Vector3f position = child.GetPosition();
    const Rectf rect = child.GetRect();

    ASSERT_TRUE(child.SetParent(&big));
    EXPECT_TRUE(Near(child.GetPosition(), position, 1e-3f));
    EXPECT_NEAR(child.GetRect().width, rect.width, 1e-3f);
    EXPECT_NEAR(child.GetRect().height, rect.height, 1e-3f);
    // Still stretched: the size delta absorbed the difference of the parents' sizes.
    EXPECT_NEAR(child.GetSizeDelta().x, 90 - 400, 1e-3f);

    ASSERT_TRUE(child.SetParent(&small, Transform::kKeepLocalPose));
    EXPECT_NEAR(child.GetRect().width, 90 - 400 + 100, 1e-3f);
}

// Older data named the anchored position "m_Position".
TEST_F(RectTransformTest, OlderDataKeepsItsAnchoredPositionStoredUnderTheFormerName)
{
    UI::RectTransform& stored = MakeRect("stored");
    stored.SetAnchoredPosition(Vector2f(7, -3));
    UI::RectTransform& loaded = MakeRect("loaded");
    sertest::ReadWithFieldStoredAs(stored, "m_AnchoredPosition", "m_Position", loaded);
    EXPECT_EQ(loaded.GetAnchoredPosition(), Vector2f(7, -3));
}

TEST_F(RectTransformTest, ResetRestoresTheDefaults)
{
    UI::RectTransform& t = MakeRect("t");
    t.SetAnchorMin(Vector2f(0, 0));
    t.SetAnchorMax(Vector2f(1, 0.5f));
    t.SetPivot(Vector2f(1, 1));
    t.SetSizeDelta(Vector2f(3, 4));
    t.SetAnchoredPosition(Vector2f(7, 8));
    t.Reset();
    EXPECT_EQ(t.GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(t.GetAnchorMax(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(t.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(t.GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(t.GetAnchoredPosition(), Vector2f(0, 0));
    EXPECT_TRUE(t.GetWantsChangeMessage());
}

std::vector<std::string>& ReapplyLog()
{
    static std::vector<std::string> log;
    return log;
}

TEST_F(RectTransformTest, DeactivateBeforeDestructionAnnouncesTheRemoval)
{
    UI::RectTransform::SetReapplyDrivenPropertiesFunction([](UI::RectTransform& t) {
        ReapplyLog().push_back(std::string("reapply:") + t.GetName());
        MessageLog().push_back(std::string("reapply:") + t.GetName());
    });
    UI::RectTransform& parent = MakeRect("parent", nullptr, true);
    MakeRect("child", &parent, true);
    for (Derud::DeactivateOperation op :
         {Derud::kNormalDeactivate, Derud::kWillDestroySingleComponentDeactivate, Derud::kWillDestroyGameObjectDeactivate})
    {
        MessageLog().clear();
        parent.Deactivate(op);
        if (op == Derud::kWillDestroySingleComponentDeactivate)
        {
            EXPECT_THAT(MessageLog(), ElementsAre("parent:OnRectTransformRemoved", "child:OnRectTransformRemoved", "reapply:parent"));
        }
        else
        {
            EXPECT_THAT(MessageLog(), ElementsAre("reapply:parent")) << (int)op;
        }
    }
    MessageLog().clear();
    parent.AwakeFromLoad(kActivateAwakeFromLoad);
    EXPECT_EQ(MessageLog().back(), "reapply:parent");
}

TEST_F(RectTransformTest, SmartResetSizesToTheSprite)
{
    struct Case
    {
        const char* what;
        UI::RectTransform::SpriteMetrics metrics;
        Vector2f size;
        Vector2f pivot;
    };
    auto sprite = [](float w, float h, float ppu, Vector3f centre, Vector3f extent) {
        UI::RectTransform::SpriteMetrics m;
        m.hasSprite = true;
        m.rectWidth = w;
        m.rectHeight = h;
        m.pixelsToUnits = ppu;
        m.boundsCenter = centre;
        m.boundsExtent = extent;
        return m;
    };
    const Case cases[] = {
        {"no sprite", UI::RectTransform::SpriteMetrics(), {1, 1}, {0.5f, 0.5f}},
        {"centred sprite", sprite(200, 100, 100, {0, 0, 0}, {1, 0.5f, 0}), {2, 1}, {0.5f, 0.5f}},
        {"origin at the corner", sprite(64, 32, 32, {1, 0.5f, 0}, {1, 0.5f, 0}), {2, 1}, {0, 0}},
        {"empty sprite keeps the pivot", sprite(0, 32, 32, {1, 0.5f, 0}, {0, 0.5f, 0}), {0, 1}, {0.5f, 0.5f}},
    };
    static UI::RectTransform::SpriteMetrics current;
    UI::RectTransform::SetSpriteMetricsQuery([](Derud::GameObject&, UI::RectTransform::SpriteMetrics& m) {
        m = current;
        return true;
    });
    for (const Case& c : cases)
    {
        // Adding the component already runs SmartReset once; the explicit call must agree.
        current = c.metrics;
        UI::RectTransform& t = MakeRect("t");
        t.SetSizeDelta(Vector2f(100, 100));
        t.SetPivot(Vector2f(0.5f, 0.5f));
        t.SmartReset();
        EXPECT_TRUE(Near(Vector3f(t.GetSizeDelta().x, t.GetSizeDelta().y, 0), Vector3f(c.size.x, c.size.y, 0))) << c.what;
        EXPECT_TRUE(Near(Vector3f(t.GetPivot().x, t.GetPivot().y, 0), Vector3f(c.pivot.x, c.pivot.y, 0))) << c.what;
    }
    UI::RectTransform::SetSpriteMetricsQuery([](Derud::GameObject&, UI::RectTransform::SpriteMetrics&) { return false; });
    UI::RectTransform& untouched = MakeRect("untouched");
    untouched.SmartReset();
    EXPECT_EQ(untouched.GetSizeDelta(), Vector2f(100, 100));
}

// A dimension handler that destroys its siblings while the re-layout walks them: the walk stays
// within the list that is left.
TEST_F(RectTransformTest, RelayoutSurvivesChildrenRemovedByAHandler)
{
    UI::RectTransform& parent = MakeCanvas("parent", Rectf(0, 0, 100, 100));
    static Transform* sParent = nullptr;
    sParent = &parent;
    for (const char* name : {"first", "second", "third"})
    {
        UI::RectTransform& child = MakeRect(name, &parent, true);
        child.SetAnchorMin(Vector2f(0, 0));
        child.SetAnchorMax(Vector2f(1, 1));
    }
    MessageLog().clear();
    MessageAction() = [](Derud::Component& receiver, const std::string& message) {
        if (message != "OnRectTransformDimensionsChange" || std::string(receiver.GetName()) != "first")
            return;
        while (sParent->GetChildrenCount() > 1)
            sParent->GetChild(sParent->GetChildrenCount() - 1).RemoveFromParent(false);
    };
    parent.SetSizeDelta(Vector2f(50, 50));
    MessageAction() = nullptr;
    EXPECT_EQ(parent.GetChildrenCount(), 1);
    EXPECT_THAT(MessagesOf("second:OnRectTransformDimensionsChange"), IsEmpty());
}
}
