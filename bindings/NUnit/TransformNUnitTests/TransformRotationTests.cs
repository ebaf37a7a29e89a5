using System;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // Rotations: quaternions and Euler angles, direction vectors, Rotate, RotateAround, LookAt.
    [TestFixture]
    public class TransformRotationTests : TransformFixture
    {
        [Test]
        public void WorldRotationComposesTheParentsAndLocalRotationIsStored()
        {
            Transform parent = Make("parent");
            parent.rotation = Quaternion.Euler(0, 90, 0);
            Transform child = Make("child", parent);
            child.localRotation = Quaternion.Euler(30, 0, 0);
            AreSameRotation(Quaternion.Euler(30, 0, 0), child.localRotation, "stored");
            AreSameRotation(Quaternion.Euler(0, 90, 0) * Quaternion.Euler(30, 0, 0), child.rotation, "world");

            child.rotation = Quaternion.identity;
            AreSameRotation(Quaternion.Inverse(Quaternion.Euler(0, 90, 0)), child.localRotation, "local from world");
        }

        [Test]
        public void RotationSettersNormaliseTheirInput()
        {
            Transform t = Make("t");
            t.rotation = new Quaternion(0, 0, 0, 5);
            Assert.AreEqual(1.0f, t.rotation.w, kTolerance, "world");
            t.localRotation = new Quaternion(0, 2, 0, 0);
            Assert.AreEqual(1.0f, t.localRotation.y, kTolerance, "local");
        }

        [Test]
        public void EulerAnglesGoThroughTheWorldRotation()
        {
            Transform parent = Make("parent");
            parent.rotation = Quaternion.Euler(0, 45, 0);
            Transform child = Make("child", parent);
            child.eulerAngles = new Vector3(0, 90, 0);
            AreSameRotation(Quaternion.Euler(0, 90, 0), child.rotation, "world rotation set");
            AreNear(new Vector3(0, 90, 0), child.eulerAngles, 1e-3f, "read back");
            AreNear(new Vector3(0, 45, 0), child.localEulerAngles, 1e-3f, "local angles");
        }

        [Test]
        public void LocalEulerAnglesUseTheDefaultOrderAndOtherOrdersDiffer()
        {
            Transform t = Make("t");
            Vector3 angles = new Vector3(30, 40, 50);
            t.localEulerAngles = angles;
            AreSameRotation(Quaternion.Euler(angles), t.localRotation, "default order is Quaternion.Euler's");
            AreNear(angles, t.GetLocalEulerAngles(RotationOrder.OrderZXY), 1e-3f, "explicit default order");

            t.SetLocalEulerAngles(angles, RotationOrder.OrderXYZ);
            AreNear(angles, t.GetLocalEulerAngles(RotationOrder.OrderXYZ), 1e-3f, "XYZ round trip");
            Assert.Less(Math.Abs(Quaternion.Dot(Quaternion.Euler(angles), t.localRotation)), 0.9999f,
                "XYZ composes differently from ZXY");
        }

        [TestCase(-1)]
        [TestCase(6)]
        [TestCase(1000)]
        public void AnOrderOutsideTheEnumerationIsAnArgumentError(int order)
        {
            Transform t = Make("t");
            t.localRotation = Quaternion.Euler(10, 20, 30);
            ArgumentException get = Assert.Throws<ArgumentException>(() => t.GetLocalEulerAngles((RotationOrder)order));
            StringAssert.Contains("Invalid rotation order " + order, get.Message);
            Assert.Throws<ArgumentException>(() => t.SetLocalEulerAngles(Vector3.zero, (RotationOrder)order));
            AreSameRotation(Quaternion.Euler(10, 20, 30), t.localRotation, "left alone");
        }

        [Test]
        public void DirectionVectorsAreTheRotatedAxes()
        {
            Transform t = Make("t");
            t.rotation = Quaternion.Euler(0, 90, 0);
            AreNear(new Vector3(0, 0, -1), t.right, "right");
            AreNear(new Vector3(0, 1, 0), t.up, "up");
            AreNear(new Vector3(1, 0, 0), t.forward, "forward");
        }

        [Test]
        public void SettingADirectionReplacesTheWholeRotation()
        {
            Transform t = Make("t");
            t.rotation = Quaternion.Euler(10, 20, 30);
            t.right = new Vector3(0, 2, 0);
            AreSameRotation(Quaternion.FromToRotation(Vector3.right, Vector3.up), t.rotation, "right");

            t.rotation = Quaternion.Euler(10, 20, 30);
            t.up = new Vector3(0, 0, 1);
            AreSameRotation(Quaternion.FromToRotation(Vector3.up, Vector3.forward), t.rotation, "up");

            t.rotation = Quaternion.Euler(10, 20, 30);
            t.forward = new Vector3(1, 0, 1);
            AreSameRotation(Quaternion.LookRotation(new Vector3(1, 0, 1)), t.rotation, "forward");
            AreNear(new Vector3(0, 1, 0), t.up, "forward keeps the world up");
        }

        [Test]
        public void RotateByAnglesComposesOnTheRightLocallyAndOnTheLeftInWorldSpace()
        {
            Transform parent = Make("parent");
            parent.rotation = Quaternion.Euler(0, 0, 45);
            Transform t = Make("t", parent);
            Quaternion start = Quaternion.Euler(90, 0, 0);

            t.localRotation = start;
            t.Rotate(0, 90, 0);
            AreSameRotation(start * Quaternion.Euler(0, 90, 0), t.localRotation, "Self");

            t.localRotation = start;
            Quaternion world = t.rotation;
            t.Rotate(new Vector3(0, 90, 0), Space.World);
            AreSameRotation(Quaternion.Euler(0, 90, 0) * world, t.rotation, "World");

            // Only Self (1) is local for Rotate: other values take the world path.
            t.localRotation = start;
            t.Rotate(0, 90, 0, (Space)5);
            AreSameRotation(Quaternion.Euler(0, 90, 0) * world, t.rotation, "value 5");
        }

        [Test]
        public void RotateAboutAnAxisTakesDegreesAndTheOwnFrameForSelf()
        {
            Transform t = Make("t");
            Quaternion start = Quaternion.Euler(0, 0, 90);

            t.rotation = start;
            t.Rotate(Vector3.up, 90);
            AreSameRotation(start * Quaternion.AngleAxis(90, Vector3.up), t.rotation, "Self: own up axis");

            t.rotation = start;
            t.Rotate(Vector3.up, 90, Space.World);
            AreSameRotation(Quaternion.AngleAxis(90, Vector3.up) * start, t.rotation, "World axis");

            t.rotation = Quaternion.identity;
            t.Rotate(Vector3.forward, 180, Space.World);
            AreNear(new Vector3(-1, 0, 0), t.right, "180 degrees reach the engine as about pi");
        }

#pragma warning disable 618
        [Test]
        public void ObsoleteAxisRotationsPassTheirAngleThroughAsRadians()
        {
            Transform parent = Make("parent");
            parent.rotation = Quaternion.Euler(0, 90, 0);
            Transform t = Make("t", parent);

            t.RotateAround(Vector3.up, (float)Math.PI / 2);
            AreSameRotation(Quaternion.Euler(0, 180, 0), t.rotation, "RotateAround: world axis, radians");

            t.localRotation = Quaternion.identity;
            t.RotateAroundLocal(new Vector3(0, 0, 3), (float)Math.PI / 2);
            AreSameRotation(Quaternion.Euler(0, 0, 90), t.localRotation, "RotateAroundLocal: parent-space axis, normalised");
        }
#pragma warning restore 618

        [Test]
        public void RotateAroundAPointMovesOnTheCircleAndTurnsByTheSameAngle()
        {
            Transform t = Make("t");
            t.position = new Vector3(3, 5, 0);
            t.RotateAround(new Vector3(1, 0, 0), Vector3.up, 90);
            AreNear(new Vector3(1, 5, -2), t.position, "position");
            AreSameRotation(Quaternion.AngleAxis(90, Vector3.up), t.rotation, "rotation");
        }

        [Test]
        public void LookAtTurnsTheForwardAxisTowardTheTarget()
        {
            Transform t = Make("t");
            t.position = new Vector3(1, 1, 1);
            t.LookAt(new Vector3(4, 1, 5));
            AreNear(new Vector3(0.6f, 0, 0.8f), t.forward, "forward");
            AreNear(Vector3.up, t.up, "up stays up");

            t.LookAt(new Vector3(1, 1, 5), new Vector3(1, 0, 0));
            AreNear(new Vector3(0, 0, 1), t.forward, "forward with another up");
            AreNear(new Vector3(1, 0, 0), t.up, "given up");
        }

        [Test]
        public void LookAtTheOwnPositionChangesNothing()
        {
            Transform t = Make("t");
            t.position = new Vector3(2, 3, 4);
            t.rotation = Quaternion.Euler(10, 20, 30);
            t.LookAt(new Vector3(2, 3, 4));
            AreSameRotation(Quaternion.Euler(10, 20, 30), t.rotation, "unchanged");
        }

        [Test]
        public void LookAtAlongTheUpVectorStillFacesTheTarget()
        {
            Transform t = Make("t");
            t.LookAt(new Vector3(0, 10, 0), Vector3.up);
            AreNear(new Vector3(0, 1, 0), t.forward, "forward straight up");
            AreSameRotation(Quaternion.FromToRotation(Vector3.forward, Vector3.up), t.rotation, "from-to of +z");
        }

        [Test]
        public void LookAtANullOrDestroyedTargetDoesNothing()
        {
            Transform t = Make("t");
            t.rotation = Quaternion.Euler(0, 30, 0);
            t.LookAt((Transform)null);
            Transform target = Make("target");
            target.position = new Vector3(0, 0, -5);
            Destroy(target);
            t.LookAt(target, Vector3.up);
            AreSameRotation(Quaternion.Euler(0, 30, 0), t.rotation, "unchanged");
        }

        [Test]
        public void LookAtALiveTargetUsesItsPosition()
        {
            Transform t = Make("t");
            Transform target = Make("target");
            target.position = new Vector3(-5, 0, 0);
            t.LookAt(target);
            AreNear(new Vector3(-1, 0, 0), t.forward, "forward");
        }
    }
}
