// The hit test and pixel snapping of rect transforms.
#include <gtest/gtest.h>

#include "Runtime/UI/RectTransformUtil.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
using namespace UI;

class RectTransformUtilTest : public canvastest::CanvasTest
{
protected:
    // A root overlay canvas with the given scale, its rect at the origin of its own space
    // (pivot at the lower-left corner, no scale or offset in the snapping matrices).
    UI::Canvas& SnapCanvas(float scale)
    {
        UI::Canvas& canvas = MakeCanvas("Canvas", kScreenSpaceOverlay);
        canvas.SetScaleFactor(scale);
        return canvas;
    }
};

TEST_F(RectTransformUtilTest, PointsOnTheEdgeAreInside)
{
    Derud::GameObject& go = MakeObject("Rect", nullptr);
    UI::RectTransform& rect = *go.QueryComponent<UI::RectTransform>();
    rect.SetSizeDelta(Vector2f(100, 50));
    rect.SetAnchoredPosition(Vector2f(200, 100));
    // The rect spans (150, 75) .. (250, 125) in world space (= screen pixels for overlays).
    const struct
    {
        Vector2f point;
        bool inside;
    } cases[] = {
        {{200, 100}, true}, {{150, 100}, true}, {{250, 100}, true}, {{200, 75}, true}, {{200, 125}, true},
        {{150, 75}, true},  {{250.5f, 100}, false}, {{200, 74}, false}, {{0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, PointInRectangle(c.point, &rect, nullptr)) << c.point.x << ", " << c.point.y;
    EXPECT_FALSE(PointInRectangle(Vector2f(200, 100), nullptr, nullptr));

    const Vector3f square[4] = {Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(10, 10, 0), Vector3f(10, 0, 0)};
    EXPECT_EQ(0.0f, DistanceToRectangle(square, Vector2f(5, 5)));
    EXPECT_FLOAT_EQ(3.0f, DistanceToRectangle(square, Vector2f(13, 5)));
    EXPECT_FLOAT_EQ(5.0f, DistanceToRectangle(square, Vector2f(13, 14)));
    EXPECT_FLOAT_EQ(5.0f, DistancePointToLineSegment(Vector3f(3, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
}

TEST_F(RectTransformUtilTest, SnappingToThePixelGrid)
{
    UI::Canvas& canvas = SnapCanvas(2.0f);
    UI::RectTransform& canvasRect = *canvas.GetRectTransform();
    // The canvas rect at (0, 0) in its own space: pivot at the corner.
    canvasRect.SetPivot(Vector2f(0, 0));
    canvas.SetPixelPerfect(true);
    Derud::GameObject& element = MakeObject("Element", &canvasRect);
    element.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 0));
    // 10.3 canvas units are 20.6 pixels: 21 pixels, 10.5 units.
    const Vector2f snapped = PixelAdjustPoint(Vector2f(10.3f, 4.1f), element.QueryComponent<Transform>(), &canvas);
    EXPECT_NEAR(10.5f, snapped.x, 1e-4f);
    EXPECT_NEAR(4.0f, snapped.y, 1e-4f);

    // Not snapped: world canvases, scale 0, no canvas.
    EXPECT_EQ(Vector2f(10.3f, 4.1f), PixelAdjustPoint(Vector2f(10.3f, 4.1f), element.QueryComponent<Transform>(), nullptr));
    canvas.SetRenderMode(kWorldSpace);
    EXPECT_EQ(Vector2f(10.3f, 4.1f), PixelAdjustPoint(Vector2f(10.3f, 4.1f), element.QueryComponent<Transform>(), &canvas));
    EXPECT_EQ(Rectf(0, 0, 0, 0), PixelAdjustRect(nullptr, &canvas));
}

TEST_F(RectTransformUtilTest, AncestorsSubPixelOffsetShiftsThePoint)
{
    UI::Canvas& canvas = SnapCanvas(1.0f);
    UI::RectTransform& canvasRect = *canvas.GetRectTransform();
    canvasRect.SetPivot(Vector2f(0, 0));
    Derud::GameObject& parent = MakeObject("Parent", &canvasRect);
    parent.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.25f, 0, 0));
    Derud::GameObject& element = MakeObject("Element", parent.QueryComponent<Transform>());
    element.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 0));
    const Vector3f a = GetInheritedPixelAdjustment(element.QueryComponent<Transform>(), &canvasRect, 1.0f);
    EXPECT_FLOAT_EQ(-0.25f, a.x);
    EXPECT_FLOAT_EQ(0.0f, a.y);
    // 3.6 in element space is 3.6 - 0.25 + 0.25 = 3.6 in canvas space after the shift: 4, so 3.75
    // back in element space.
    const Vector2f snapped = PixelAdjustPoint(Vector2f(3.6f, 0), element.QueryComponent<Transform>(), &canvas);
    EXPECT_NEAR(3.75f, snapped.x, 1e-4f);

    // A rect snapped edge by edge.
    UI::RectTransform& rect = *element.QueryComponent<UI::RectTransform>();
    rect.SetSizeDelta(Vector2f(10.4f, 6.2f));
    const Rectf r = PixelAdjustRect(&rect, &canvas);
    EXPECT_NEAR(std::round(r.width), r.width, 1e-4f);
    EXPECT_NEAR(std::round(r.height), r.height, 1e-4f);
}
}
