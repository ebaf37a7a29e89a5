using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Drag-to-move fed drag gestures over fingers of its own making, seen by a perspective
    // camera at (0, 0, -10) looking along +z on the 1024 x 768 screen, whose centre is the
    // world origin's screen point.
    [TestFixture]
    public class DragToMoveTests : GestureFixture
    {
        static readonly Vector2 ScreenCentre = new Vector2(512f, 384f);
        Camera lens;

        [SetUp]
        public void MakeCamera()
        {
            Engine.EnsureScreen();
            Engine.EnsurePhysicsManager();
            GameObject host = Make("Camera");
            host.transform.position = new Vector3(0f, 0f, -10f);
            lens = host.AddComponent<Camera>();
        }

        TBDragToMove MakeMover(Vector3 position)
        {
            GameObject moved = Make("Moved");
            moved.transform.position = position;
            TBDragToMove mover = Add<TBDragToMove>(moved);
            mover.raycastCamera = lens;
            return mover;
        }

        sealed class Drag
        {
            public readonly Finger finger;
            public readonly DragGesture gesture = new DragGesture();

            public Drag(int index, Vector2 at)
            {
                finger = new Finger(index);
                finger.Update(true, at);
                gesture.Fingers = new FingerList();
                gesture.Fingers.Add(finger);
            }

            public void Start(TBDragToMove mover)
            {
                gesture.State = GestureRecognitionState.Started;
                mover.gameObject.SendMessage("OnDrag", gesture);
            }

            public void MoveTo(TBDragToMove mover, Vector2 at)
            {
                finger.Update(true, at);
                gesture.State = GestureRecognitionState.InProgress;
                mover.gameObject.SendMessage("OnDrag", gesture);
            }

            public void End(TBDragToMove mover)
            {
                gesture.State = GestureRecognitionState.Ended;
                mover.gameObject.SendMessage("OnDrag", gesture);
            }
        }

        static void AssertNear(Vector3 expected, Vector3 actual, float tolerance, string message)
        {
            Assert.Less(Vector3.Distance(expected, actual), tolerance, message + ": " + actual);
        }

        [Test]
        public void WithoutADragPlaneTheObjectStaysUnderTheFingerAtItsDistance()
        {
            TBDragToMove mover = MakeMover(Vector3.zero);
            Drag drag = new Drag(0, ScreenCentre);
            drag.Start(mover);
            Assert.IsTrue(mover.Dragging);
            drag.MoveTo(mover, new Vector2(612f, 334f));
            Vector3 position = mover.transform.position;
            Assert.AreEqual(0f, position.z, 1e-4f, "the plane facing the camera");
            Vector3 onScreen = lens.WorldToScreenPoint(position);
            Assert.AreEqual(612f, onScreen.x, 0.05f);
            Assert.AreEqual(334f, onScreen.y, 0.05f);
            drag.End(mover);
            Assert.IsFalse(mover.Dragging);
        }

        [Test]
        public void SnappingPlacesTheObjectWhereTheFingerProjects()
        {
            TBDragToMove mover = MakeMover(new Vector3(1f, 1f, 0f));
            mover.snapToFinger = true;
            Drag drag = new Drag(0, new Vector2(700f, 100f));
            drag.Start(mover);
            drag.MoveTo(mover, ScreenCentre);
            AssertNear(Vector3.zero, mover.transform.position, 1e-3f, "the origin under the centre");
        }

        // A 4 x 4 plate at the origin facing the camera; 0.5 off its surface, towards the camera.
        [Test]
        public void OverADragPlaneTheObjectKeepsItsOffsetAndStopsOffThePlane()
        {
            GameObject plate = Make("Plate");
            plate.AddComponent<BoxCollider>().size = new Vector3(4f, 4f, 0.02f);
            TBDragToMove mover = MakeMover(new Vector3(0f, 0f, -3f));
            mover.dragPlaneCollider = plate.GetComponent<Collider>();
            mover.dragPlaneOffset = 0.5f;
            mover.snapToFinger = true;
            Drag drag = new Drag(0, ScreenCentre);
            drag.Start(mover);
            drag.MoveTo(mover, ScreenCentre);
            AssertNear(new Vector3(0f, 0f, -0.51f), mover.transform.position, 1e-3f, "on the plate's face, 0.5 out");
            drag.MoveTo(mover, new Vector2(1000f, 384f));
            AssertNear(new Vector3(0f, 0f, -0.51f), mover.transform.position, 1e-3f, "off the plate it stays");
            Assert.IsTrue(mover.Dragging, "the drag goes on");
        }

        [Test]
        public void ANewerDragTakesTheObjectOver()
        {
            TBDragToMove mover = MakeMover(Vector3.zero);
            Drag first = new Drag(0, ScreenCentre);
            Drag second = new Drag(1, ScreenCentre);
            first.Start(mover);
            second.Start(mover);
            first.MoveTo(mover, new Vector2(700f, 384f));
            AssertNear(Vector3.zero, mover.transform.position, 1e-4f, "the older drag's update is ignored");
            first.End(mover);
            Assert.IsTrue(mover.Dragging, "and so is its end");
            second.MoveTo(mover, new Vector2(612f, 384f));
            Assert.Greater(mover.transform.position.x, 1f, "the newer drag moves it");
        }

        [TestCase(false)]
        [TestCase(true)]
        public void ABodyMovesInThePhysicsStepAndComesBackAsItWas(bool endByDisabling)
        {
            TBDragToMove mover = MakeMover(Vector3.zero);
            Rigidbody body = mover.gameObject.AddComponent<Rigidbody>();
            body.useGravity = true;
            body.isKinematic = false;
            Drag drag = new Drag(0, ScreenCentre);
            drag.Start(mover);
            Assert.IsTrue(body.isKinematic);
            Assert.IsFalse(body.useGravity);
            drag.MoveTo(mover, new Vector2(562f, 384f));
            drag.MoveTo(mover, new Vector2(612f, 384f));
            AssertNear(Vector3.zero, mover.transform.position, 1e-4f, "nothing moves before the step");
            float expectedX = mover.physicsDragMove.x;
            Assert.Greater(expectedX, 1f, "both moves add up");
            Engine.StepPhysics(1, 0.02f);
            Assert.AreEqual(expectedX, body.position.x, 1e-3f);
            Assert.AreEqual(Vector3.zero, mover.physicsDragMove);
            if (endByDisabling)
                mover.enabled = false;
            else
                drag.End(mover);
            Assert.IsFalse(mover.Dragging);
            Assert.IsFalse(body.isKinematic);
            Assert.IsTrue(body.useGravity);
            Assert.AreEqual(Vector3.zero, body.velocity, "left at rest");
        }
    }
}
