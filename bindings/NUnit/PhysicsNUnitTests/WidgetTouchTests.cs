using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // The widget toolkit's road: trigger boxes under an orthographic camera, touches turned into
    // rays, Raycast and RaycastAll against a brute-force test of every box.
    [TestFixture]
    public class WidgetTouchTests : PhysicsFixture
    {
        const int kWidgets = 40;
        const int kTouches = 200;

        [Test]
        public void RandomTouchesFindTheWidgetsABruteForceTestFinds()
        {
            Engine.EnsureScreen();
            Camera camera = MakeObject("EventCamera", new Vector3(0.0f, 0.0f, -10.0f)).AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 5.0f;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100.0f;

            System.Random random = new System.Random(20261219);
            List<BoxCollider> widgets = new List<BoxCollider>();
            for (int i = 0; i < kWidgets; i++)
            {
                // Every widget at its own depth, so the nearest one is never a tie.
                Vector3 position = new Vector3(Range(random, -6.0f, 6.0f), Range(random, -4.5f, 4.5f), 0.25f * i);
                BoxCollider widget = MakeBox("Widget" + i, position,
                                             new Vector3(Range(random, 0.5f, 3.0f), Range(random, 0.5f, 3.0f), 0.1f));
                widget.isTrigger = true;
                widgets.Add(widget);
            }

            Assert.AreEqual(1024, camera.pixelWidth, "the headless screen");
            int touchesOnWidgets = 0;
            for (int touch = 0; touch < kTouches; touch++)
            {
                Vector3 screenPoint = new Vector3(Range(random, 0.0f, camera.pixelWidth), Range(random, 0.0f, camera.pixelHeight), 0.0f);
                Ray ray = camera.ScreenPointToRay(screenPoint);
                Collider expected;
                HashSet<Collider> expectedAll = BruteForce(widgets, ray, out expected);

                RaycastHit hit;
                bool found = Physics.Raycast(ray, out hit, 1000.0f, Physics.DefaultRaycastLayers);
                Assert.AreEqual(expected != null, found, "touch " + touch + " at " + screenPoint);
                Assert.AreSame(expected, hit.collider, "touch " + touch);
                if (found)
                    ++touchesOnWidgets;

                HashSet<Collider> all = new HashSet<Collider>();
                foreach (RaycastHit h in Physics.RaycastAll(ray, 1000.0f, Physics.DefaultRaycastLayers))
                    Assert.IsTrue(all.Add(h.collider), "each widget once");
                Assert.IsTrue(expectedAll.SetEquals(all), "touch " + touch + ": RaycastAll");
            }
            Assert.Greater(touchesOnWidgets, kTouches / 10, "the layout leaves most widgets reachable");
        }

        // The mouse events' pointer cast goes through the same raycaster: the game object of the
        // collider under the pointer, on the camera's culling and event layers but never layer 2.
        [Test]
        public void TheCamerasPointerCastAnswersTheWidgetsGameObject()
        {
            Engine.EnsureScreen();
            Camera camera = MakeObject("EventCamera", new Vector3(0.0f, 0.0f, -10.0f)).AddComponent<Camera>();
            BoxCollider widget = MakeBox("Widget", new Vector3(0.0f, 0.0f, 0.0f), new Vector3(2.0f, 2.0f, 0.1f));
            widget.isTrigger = true;
            Ray ray = new Ray(camera.transform.position, Vector3.forward);
            Assert.AreSame(widget.gameObject, camera.RaycastTry(ray, 100.0f, -1));
            Assert.IsNull(camera.RaycastTry(ray, 5.0f, -1), "the widget lies beyond the distance");
            Assert.IsNull(camera.RaycastTry(ray, 100.0f, -1, QueryTriggerInteraction.IgnoreTriggers));
            widget.gameObject.layer = 2;
            Assert.IsNull(camera.RaycastTry(ray, 100.0f, -1));
        }

        static float Range(System.Random random, float min, float max)
        {
            return min + (float)random.NextDouble() * (max - min);
        }

        // Slabs of every widget's world box: all the widgets on the ray, and the nearest one.
        static HashSet<Collider> BruteForce(List<BoxCollider> widgets, Ray ray, out Collider nearest)
        {
            HashSet<Collider> all = new HashSet<Collider>();
            nearest = null;
            float best = float.PositiveInfinity;
            foreach (BoxCollider widget in widgets)
            {
                Bounds box = widget.bounds;
                float distance;
                if (!box.IntersectRay(ray, out distance) || distance > 1000.0f)
                    continue;
                all.Add(widget);
                if (distance < best)
                {
                    best = distance;
                    nearest = widget;
                }
            }
            return all;
        }
    }
}
