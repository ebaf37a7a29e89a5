using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace Physics2DNUnitTests
{
    // The widget toolkit's road of a touch: trigger box colliders on widgets at several depths,
    // hit-tested with OverlapPoint and OverlapPointAll, against a brute-force test of every widget's
    // rectangle sorted by depth.
    [TestFixture]
    public class TouchRoadTests : Physics2DFixture
    {
        struct Widget
        {
            public BoxCollider2D collider;
            public Rect rect;
            public float depth;
        }

        static List<Collider2D> BruteForce(List<Widget> widgets, Vector2 point)
        {
            List<Widget> inside = widgets.FindAll(w => w.rect.Contains(point));
            // Distinct depths per widget: the order by depth is unique.
            inside.Sort((a, b) => a.depth.CompareTo(b.depth));
            return inside.ConvertAll(w => (Collider2D)w.collider);
        }

        [Test]
        public void TouchesFindTheWidgetsUnderThemByDepth()
        {
            // A fixed seed: the same widgets and touches on every run.
            System.Random random = new System.Random(62);
            List<Widget> widgets = new List<Widget>();
            for (int i = 0; i < 40; i++)
            {
                Vector2 size = new Vector2(0.5f + (float)random.NextDouble() * 3, 0.5f + (float)random.NextDouble() * 3);
                Vector2 centre = new Vector2((float)random.NextDouble() * 10 - 5, (float)random.NextDouble() * 10 - 5);
                float depth = i * 0.25f - 5 + (float)random.NextDouble() * 0.1f;
                BoxCollider2D box = Box("Widget" + i, new Vector3(centre.x, centre.y, depth), size);
                box.isTrigger = true;
                widgets.Add(new Widget { collider = box, rect = new Rect(centre - size / 2, size), depth = depth });
            }
            // Shuffled creation order must not matter: move every widget once more.
            foreach (Widget w in widgets)
                w.collider.transform.position = new Vector3(w.rect.center.x, w.rect.center.y, w.depth);

            int hitTouches = 0;
            for (int t = 0; t < 200; t++)
            {
                // Touches never land within a hair of an edge, where float rounding may decide.
                Vector2 touch;
                do
                {
                    touch = new Vector2((float)random.NextDouble() * 14 - 7, (float)random.NextDouble() * 14 - 7);
                } while (widgets.Exists(w => NearEdge(w.rect, touch)));
                List<Collider2D> expected = BruteForce(widgets, touch);
                Collider2D[] all = Physics2D.OverlapPointAll(touch);
                CollectionAssert.AreEqual(expected, all, "touch " + t + " at " + touch);
                Collider2D first = Physics2D.OverlapPoint(touch);
                NAssert.AreSame(expected.Count > 0 ? expected[0] : null, first, "touch " + t);
                if (first != null)
                    hitTouches++;
            }
            NAssert.Greater(hitTouches, 50, "the touches mostly land on widgets");
        }

        static bool NearEdge(Rect rect, Vector2 point)
        {
            const float margin = 0.001f;
            bool nearX = Mathf.Abs(point.x - rect.xMin) < margin || Mathf.Abs(point.x - rect.xMax) < margin;
            bool nearY = Mathf.Abs(point.y - rect.yMin) < margin || Mathf.Abs(point.y - rect.yMax) < margin;
            return nearX || nearY;
        }

        [Test]
        public void TriggersAreInvisibleToTouchesWithTheSettingOff()
        {
            BoxCollider2D widget = Box("Widget", Vector3.zero, Vector2.one);
            widget.isTrigger = true;
            NAssert.AreSame(widget, Physics2D.OverlapPoint(Vector2.zero));
            Physics2D.queriesHitTriggers = false;
            NAssert.IsNull(Physics2D.OverlapPoint(Vector2.zero));
            NAssert.AreEqual(0, Physics2D.OverlapPointAll(Vector2.zero).Length);
        }
    }
}
