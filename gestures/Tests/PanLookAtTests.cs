using System.Collections.Generic;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The pan and look-at-tap cameras over real drags and taps from recognizers on their object.
    [TestFixture]
    public class PanLookAtTests : GestureFixture
    {
        GameObject MakeCameraWith<TRecognizer>() where TRecognizer : GestureRecognizer
        {
            MakeKit();
            GameObject host = Make("Camera");
            host.AddComponent<Camera>();
            AddRecognizer<TRecognizer>(host);
            return host;
        }

        [Test]
        public void WithoutTheirRecognizersTheCamerasDisableThemselves()
        {
            MakeKit();
            TBPan pan = Add<TBPan>(Make("Pan Camera"));
            TBLookAtTap look = Add<TBLookAtTap>(Make("Look Camera"));
            Frame();
            Assert.IsFalse(pan.enabled);
            Assert.IsFalse(look.enabled);
        }

        // Dragging right 20 px a frame at 0.01 units per pixel moves the camera 0.2 units left a
        // frame; the drag's end stops it at once.
        [Test]
        public void APanMovesOppositeToTheFingerAndStopsWithTheDrag()
        {
            GameObject host = MakeCameraWith<DragRecognizer>();
            TBPan pan = Add<TBPan>(host);
            pan.sensitivity = 0.01f;
            pan.smoothSpeed = 0f;
            List<Vector3> moves = new List<Vector3>();
            pan.OnPan += (source, move) => { Assert.AreSame(pan, source); moves.Add(move); };
            Down(0, 100f, 300f);
            Frame();
            for (int i = 1; i <= 6; ++i)
            {
                Move(0, 100f + 20f * i, 300f);
                Frame();
            }
            Assert.IsNotEmpty(moves, "the drag panned");
            Assert.AreEqual(0.2f, moves[moves.Count - 1].x, 1e-4f);
            Vector3 total = Vector3.zero;
            foreach (Vector3 move in moves)
                total += move;
            Assert.Less(Vector3.Distance(-total, host.transform.position), 1e-4f, "the camera went against the moves: " + host.transform.position);
            Assert.AreEqual(0f, host.transform.position.y);
            Up(0);
            Frame();
            Vector3 stopped = host.transform.position;
            Frames(3);
            Assert.AreEqual(stopped, host.transform.position, "no pan after the drag ends");
        }

        [Test]
        public void AMoveAreaBoundsThePosition()
        {
            GameObject host = MakeCameraWith<DragRecognizer>();
            TBPan pan = Add<TBPan>(host);
            GameObject area = Make("Area");
            area.transform.position = new Vector3(0f, 0f, 0f);
            pan.moveArea = area.AddComponent<BoxCollider>();
            ((BoxCollider)pan.moveArea).size = new Vector3(4f, 2f, 6f);
            Assert.AreEqual(new Vector3(2f, -1f, 0.5f), pan.ConstrainToMoveArea(new Vector3(5f, -3f, 0.5f)));
            pan.moveArea = null;
            Assert.AreEqual(new Vector3(5f, -3f, 0.5f), pan.ConstrainToMoveArea(new Vector3(5f, -3f, 0.5f)));
        }

        [Test]
        public void TeleportingLandsInTheCameraPlaneAndFlyingGlides()
        {
            GameObject host = MakeCameraWith<DragRecognizer>();
            host.transform.position = new Vector3(0f, 0f, -10f);
            TBPan pan = Add<TBPan>(host);
            Frame();
            pan.TeleportTo(new Vector3(3f, 4f, 7f));
            Assert.AreEqual(new Vector3(3f, 4f, -10f), host.transform.position, "its own x-y plane");
            Assert.AreEqual(host.transform.position, pan.idealPosition);
            pan.FlyTo(new Vector3(0f, 0f, -10f));
            Frame();
            Assert.Less(host.transform.position.x, 3f, "on the way");
            Assert.Greater(host.transform.position.x, 0f, "not yet there");
        }

        // A camera at (0, 0, -10) tagged main; a box at (2, 0, 0) under the tap at x 665 px, on
        // any layer, the one raycasts leave out by default (2) included.
        [TestCase(false, 0)]
        [TestCase(true, 0)]
        [TestCase(false, 2)]
        [TestCase(true, 31)]
        public void ATapTurnsTheCameraTowardsTheHitPoint(bool withDragView, int layer)
        {
            Engine.EnsureScreen();
            Engine.EnsurePhysicsManager();
            GameObject host = MakeCameraWith<TapRecognizer>();
            Engine.SetTagNumber(host, 5); // the main camera's tag
            host.transform.position = new Vector3(0f, 0f, -10f);
            GameObject box = Make("Box");
            box.transform.position = new Vector3(2f, 0f, 0f);
            box.AddComponent<BoxCollider>();
            box.layer = layer;
            TBDragView view = null;
            if (withDragView)
            {
                AddRecognizer<DragRecognizer>(host);
                view = Add<TBDragView>(host);
            }
            TBLookAtTap look = Add<TBLookAtTap>(host);
            Frame();
            Assert.IsTrue(look.enabled);
            Down(0, 665f, 384f);
            Frame();
            Up(0);
            Frame();
            Quaternion turned = withDragView ? view.IdealRotation : host.transform.rotation;
            Vector3 facing = turned * Vector3.forward;
            Assert.Greater(facing.x, 0.05f, "turned towards the box: " + facing);
        }
    }
}
