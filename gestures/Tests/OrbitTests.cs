using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The orbit camera around a target at the origin, with the recognizers it installs, fed
    // real drags and the recognizers' messages. At 326 dpi 1 cm is 128.34646 px.
    [TestFixture]
    public class OrbitTests : GestureFixture
    {
        const float OneCentimetre = 128.34646f;

        TBOrbit MakeOrbit(bool smooth = false)
        {
            Engine.EnsureScreen();
            Engine.EnsurePhysicsManager();
            MakeKit();
            GameObject host = Make("Orbit Camera");
            host.AddComponent<Camera>();
            TBOrbit orbit = Add<TBOrbit>(host);
            orbit.target = Make("Target").transform;
            orbit.smoothMotion = smooth;
            orbit.smoothPanning = smooth;
            return orbit;
        }

        [TestCase(-370f, -1000f, 1000f, -10f)]
        [TestCase(370f, -1000f, 1000f, 10f)]
        [TestCase(90f, -20f, 80f, 80f)]
        [TestCase(-30f, -20f, 80f, -20f)]
        public void AnglesComeWithinATurnThenWithinTheBounds(float angle, float min, float max, float expected)
        {
            Assert.AreEqual(expected, TBOrbit.ClampAngle(angle, min, max), 1e-4f);
        }

        [Test]
        public void StartInstallsTheMissingRecognizers()
        {
            TBOrbit orbit = MakeOrbit();
            orbit.onlyRotateWhenDragStartsOnObject = true;
            Frame();
            Assert.IsNotNull(orbit.GetComponent<ScreenRaycaster>());
            Assert.IsNotNull(orbit.GetComponent<PinchRecognizer>());
            DragRecognizer[] drags = orbit.GetComponents<DragRecognizer>();
            Assert.AreEqual(2, drags.Length);
            Assert.AreEqual("OnDrag", drags[0].eventMessageName);
            Assert.AreEqual(1, drags[0].RequiredFingerCount);
            Assert.AreEqual(SelectionType.None, drags[0].sendMessageToSelection);
            Assert.AreEqual(TBOrbit.TwoFingerDragMessage, drags[1].eventMessageName);
            Assert.AreEqual(2, drags[1].RequiredFingerCount);
            Assert.IsTrue(drags[1].requireSameDirection);
            foreach (DragRecognizer drag in drags)
            {
                Assert.IsTrue(drag.isExclusive);
                Assert.AreEqual(1, drag.maxSimultaneousGestures);
            }
        }

        // Only the pinch is looked for by its kind: any recognizer sending "OnDrag" or
        // "OnTwoFingerDrag" already drives the orbit, so no drag of that role is added.
        [TestCase("OnDrag", 1)]
        [TestCase(TBOrbit.TwoFingerDragMessage, 2)]
        public void ARecognizerOfAnyKindSendingADragsMessageTakesThatDragsPlace(string message, int takenFingers)
        {
            TBOrbit orbit = MakeOrbit();
            TapRecognizer tap = AddRecognizer<TapRecognizer>(orbit.gameObject);
            tap.eventMessageName = message;
            Frame();
            DragRecognizer[] drags = orbit.GetComponents<DragRecognizer>();
            Assert.AreEqual(1, drags.Length, "only the other drag is added");
            Assert.AreEqual(3 - takenFingers, drags[0].RequiredFingerCount, "the drag of the other finger count");
            Assert.AreEqual(message, tap.eventMessageName);
        }

        // The drag's own moves, summed, in centimetres times 45 degrees; the pitch stays within
        // -20 ... 80 however far the finger goes.
        [Test]
        public void ADragTurnsByItsCentimetresAndThePitchStaysClamped()
        {
            TBOrbit orbit = MakeOrbit();
            Frame();
            DragRecognizer drag = orbit.GetComponents<DragRecognizer>()[0];
            Vector2 moved = Vector2.zero;
            drag.OnGesture += g => moved += g.DeltaMove;
            Down(0, 300f, 300f);
            Frame();
            for (int i = 1; i <= 8; ++i)
            {
                Move(0, 300f + 20f * i, 300f - 40f * i);
                Frame();
            }
            Assert.Greater(moved.x, 0f);
            Assert.AreEqual(45f * moved.x / OneCentimetre, orbit.IdealYaw, 1e-2f);
            Assert.AreEqual(80f, orbit.IdealPitch, "dragging down raises the pitch to its bound");
            Assert.AreEqual(orbit.IdealYaw, orbit.Yaw, 1e-4f, "without smoothing at once");
        }

        [Test]
        public void APinchZoomsAndPausesOneFingerDrags()
        {
            TBOrbit orbit = MakeOrbit();
            Frame();
            PinchGesture pinch = new PinchGesture();
            pinch.Delta = OneCentimetre;
            orbit.gameObject.SendMessage("OnPinch", pinch);
            Assert.AreEqual(5f, orbit.IdealDistance, 1e-3f, "10 less 5 units per centimetre");
            Assert.AreEqual(Time.time + 0.25f, orbit.nextDragTime, 1e-4f);
            pinch.Delta = -100f * OneCentimetre;
            orbit.gameObject.SendMessage("OnPinch", pinch);
            Assert.AreEqual(30f, orbit.IdealDistance, "the maximum");
        }

        [Test]
        public void ACameraBehindAWallStopsInFrontOfItAndKeepsItsIdealDistance()
        {
            TBOrbit orbit = MakeOrbit();
            GameObject wall = Make("Wall");
            wall.transform.position = new Vector3(0f, 0f, -4f);
            wall.layer = 8;
            wall.AddComponent<BoxCollider>().size = new Vector3(10f, 10f, 1f);
            orbit.collisionLayerMask = 1 << 8;
            Frame();
            Assert.AreEqual(0f, orbit.Pitch);
            Assert.AreEqual(3.5f, orbit.Distance, 1e-3f, "the wall's near face from the target");
            Assert.AreEqual(-3.4f, orbit.transform.position.z, 1e-3f, "0.1 in front of it");
            Assert.AreEqual(10f, orbit.IdealDistance);
            Engine.DestroyImmediate(wall.GetInstanceID());
            Frame();
            Assert.AreEqual(-10f, orbit.transform.position.z, 1e-3f, "back out once clear");
        }

        [Test]
        public void WithoutATargetOnlyTheRotationIsApplied()
        {
            TBOrbit orbit = MakeOrbit();
            orbit.target = null;
            orbit.transform.position = new Vector3(1f, 2f, 3f);
            Frame();
            orbit.IdealYaw = 30f;
            orbit.Apply();
            Assert.AreEqual(new Vector3(1f, 2f, 3f), orbit.transform.position);
            Assert.AreEqual(30f, orbit.transform.eulerAngles.y, 1e-3f);
        }

        [Test]
        public void WithoutARaycasterTheStartOnTargetOptionSwitchesOff()
        {
            TBOrbit orbit = MakeOrbit();
            DragRecognizer drag = AddRecognizer<DragRecognizer>(orbit.gameObject);
            drag.RequiredFingerCount = 1;
            orbit.onlyRotateWhenDragStartsOnObject = true;
            Frame();
            Assert.IsNull(drag.raycaster, "woken before the raycaster came");
            Down(0, 300f, 300f);
            Frame();
            for (int i = 1; i <= 4; ++i)
            {
                Move(0, 300f + 20f * i, 300f);
                Frame();
            }
            Assert.IsFalse(orbit.onlyRotateWhenDragStartsOnObject);
            Assert.Greater(orbit.IdealYaw, 0f, "later events of the drag turn the camera");
        }
    }
}
