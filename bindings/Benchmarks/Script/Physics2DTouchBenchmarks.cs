using System.Collections.Generic;
using DerudTesting;
using VuzerAroved;

namespace ScriptGraphicsBenchmarks
{
    // A touch burst on a busy screen: 1,000 Physics2D.OverlapPoint calls from script code over 400
    // trigger box widgets at different depths, beside the same points asked of an identical world
    // from C++ (the library's box query, its point test and a pick by stored depth). Run by the
    // engine host's bench mode (make bench).
    public static class Physics2DTouchBenchmarks
    {
        const int WidgetColumns = 20;
        const int WidgetRows = 20;
        const int TouchCount = 1000;

        public static BenchCase[] Cases()
        {
            Engine.EnsurePhysics2D();
            // Widgets of 1.5 x 1.5 on a 1-unit grid overlap their neighbours, so most touches
            // find several and the depth decides.
            float[] widgets = new float[WidgetColumns * WidgetRows * 5];
            int w = 0;
            for (int row = 0; row < WidgetRows; ++row)
            {
                for (int column = 0; column < WidgetColumns; ++column)
                {
                    float x = column, y = row, z = ((row * WidgetColumns + column) * 7919 % 400) * 0.01f;
                    GameObject widget = new GameObject("Widget");
                    widget.transform.position = new Vector3(x, y, z);
                    BoxCollider2D box = widget.AddComponent<BoxCollider2D>();
                    box.size = new Vector2(1.5f, 1.5f);
                    box.isTrigger = true;
                    widgets[w++] = x;
                    widgets[w++] = y;
                    widgets[w++] = 1.5f;
                    widgets[w++] = 1.5f;
                    widgets[w++] = z;
                }
            }
            Engine.BuildTouchAnchorWorld(widgets);
            System.Random random = new System.Random(400);
            Vector2[] touches = new Vector2[TouchCount];
            float[] touchCoordinates = new float[TouchCount * 2];
            for (int i = 0; i < TouchCount; ++i)
            {
                touches[i] = new Vector2((float)random.NextDouble() * WidgetColumns, (float)random.NextDouble() * WidgetRows);
                touchCoordinates[2 * i] = touches[i].x;
                touchCoordinates[2 * i + 1] = touches[i].y;
            }
            List<BenchCase> cases = new List<BenchCase>();
            cases.Add(new BenchCase("Physics2D.OverlapPoint 1000 touches, 400 boxes", () =>
                                    {
                                        foreach (Vector2 touch in touches)
                                            Physics2D.OverlapPoint(touch);
                                    },
                                    "box query + point test + depth pick from C++", () => Engine.TouchAnchorOverlapPoints(touchCoordinates), 2.0));
            return cases.ToArray();
        }
    }
}
