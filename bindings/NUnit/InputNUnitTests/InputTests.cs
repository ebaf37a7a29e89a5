using System;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

#pragma warning disable 618 // obsolete members are tested as they are

namespace DerudTests.InputApi
{
    // Keys, the mouse, touches, the accelerometer and the sensors, over the input manager and a
    // scripted platform input.
    [TestFixture]
    public class InputTests
    {
        [SetUp]
        public void Managers()
        {
            Engine.EnsureApplicationManagers();
            Engine.ClearTouches();
            Engine.EndInputFrame();
            for (int key = 1; key < 570; key++)
                Engine.SetKey(key, false);
            Engine.EndInputFrame();
        }

        // (code, raises): 0 is no key; 1 .. 569 are keys; anything else is no KeyCode.
        [TestCase(0, false)]
        [TestCase(1, false)]
        [TestCase(569, false)]
        [TestCase(570, true)]
        [TestCase(-1, true)]
        public void KeyCodesOutsideTheTableRaise(int code, bool raises)
        {
            if (raises)
            {
                foreach (Func<KeyCode, bool> query in new Func<KeyCode, bool>[] { Input.GetKey, Input.GetKeyDown, Input.GetKeyUp })
                {
                    ArgumentException raised = NAssert.Throws<ArgumentException>(() => query((KeyCode)code));
                    NAssert.AreEqual("Invalid KeyCode enum.", raised.Message);
                }
            }
            else
            {
                NAssert.IsFalse(Input.GetKey((KeyCode)code));
                NAssert.IsFalse(Input.GetKeyDown((KeyCode)code));
                NAssert.IsFalse(Input.GetKeyUp((KeyCode)code));
            }
        }

        [Test]
        public void KeyPressedAndReleasedWithinOneFrameIsHeldDownAndUpThatFrame()
        {
            Engine.SetKey((int)KeyCode.Space, true);
            Engine.SetKey((int)KeyCode.Space, false);
            NAssert.IsTrue(Input.GetKey(KeyCode.Space));
            NAssert.IsTrue(Input.GetKeyDown(KeyCode.Space));
            NAssert.IsTrue(Input.GetKeyUp(KeyCode.Space));
            NAssert.IsTrue(Input.GetKey("space"));
            Engine.EndInputFrame();
            NAssert.IsFalse(Input.GetKey(KeyCode.Space));
            NAssert.IsFalse(Input.GetKeyDown("space"));
            NAssert.IsFalse(Input.GetKeyUp("space"));
        }

        [Test]
        public void HeldKeyStaysHeldAcrossFramesAndWentDownOnlyInTheFirst()
        {
            Engine.SetKey((int)KeyCode.A, true);
            NAssert.IsTrue(Input.GetKeyDown(KeyCode.A));
            NAssert.IsTrue(Input.anyKey);
            NAssert.IsTrue(Input.anyKeyDown);
            Engine.EndInputFrame();
            NAssert.IsTrue(Input.GetKey("a"));
            NAssert.IsFalse(Input.GetKeyDown("a"));
            NAssert.IsTrue(Input.anyKey);
            NAssert.IsFalse(Input.anyKeyDown);
        }

        // Names are the engine's table names, compared exactly.
        [TestCase("")]
        [TestCase("Space")]
        [TestCase("no such key")]
        public void UnknownKeyNamesRaiseWithTheName(string name)
        {
            ArgumentException raised = NAssert.Throws<ArgumentException>(() => Input.GetKey(name));
            NAssert.AreEqual("Input Key named: " + name + " is unknown", raised.Message);
        }

        [TestCase(-1)]
        [TestCase(7)]
        public void MouseButtonsOutsideZeroToSixRaise(int button)
        {
            ArgumentException raised = NAssert.Throws<ArgumentException>(() => Input.GetMouseButton(button));
            NAssert.AreEqual("Invalid mouse button index.", raised.Message);
        }

        [Test]
        public void MouseButtonIsItsKeyCode()
        {
            Engine.SetKey((int)KeyCode.Mouse0, true);
            NAssert.IsTrue(Input.GetMouseButton(0));
            NAssert.IsTrue(Input.GetMouseButtonDown(0));
            NAssert.IsFalse(Input.GetMouseButton(1));
            Engine.SetMousePosition(12.5f, 40.0f);
            NAssert.AreEqual(new Vector3(12.5f, 40.0f, 0.0f), Input.mousePosition);
        }

        [Test]
        public void TouchesLengthIsTheCountAndEachTouchIsCopiedWhole()
        {
            NAssert.AreEqual(0, Input.touches.Length);
            NAssert.AreEqual(0, Input.touchCount);
            Engine.AddTouch(3, 10.0f, 20.0f, (int)TouchPhase.Moved, 2);
            Engine.AddTouch(5, 30.0f, 40.0f, (int)TouchPhase.Ended, 1);
            Touch[] touches = Input.touches;
            NAssert.AreEqual(Input.touchCount, touches.Length);
            NAssert.AreEqual(2, touches.Length);
            Touch t = touches[1];
            NAssert.AreEqual(5, t.fingerId);
            NAssert.AreEqual(new Vector2(30.0f, 40.0f), t.position);
            NAssert.AreEqual(new Vector2(30.5f, 40.5f), t.rawPosition);
            NAssert.AreEqual(new Vector2(1.0f, -1.0f), t.deltaPosition);
            NAssert.AreEqual(0.25f, t.deltaTime);
            NAssert.AreEqual(1, t.tapCount);
            NAssert.AreEqual(TouchPhase.Ended, t.phase);
            NAssert.AreEqual(TouchType.Direct, t.type);
            NAssert.AreEqual(1.0f, t.pressure);
            NAssert.AreEqual(1.0f, t.maximumPossiblePressure);
            NAssert.AreEqual(7.0f, t.radius);
            NAssert.AreEqual(0.5f, t.radiusVariance);
            NAssert.AreEqual(1.5f, t.altitudeAngle);
            NAssert.AreEqual(0.75f, t.azimuthAngle);
            NAssert.AreEqual(3, Input.GetTouch(0).fingerId);
        }

        [TestCase(-1)]
        [TestCase(2)]
        public void TouchIndexOutsideTheCountRaises(int index)
        {
            Engine.AddTouch(0, 1.0f, 1.0f, 0, 1);
            Engine.AddTouch(1, 1.0f, 1.0f, 0, 1);
            ArgumentException raised = NAssert.Throws<ArgumentException>(() => Input.GetTouch(index));
            NAssert.AreEqual("Index out of bounds.", raised.Message);
        }

        [Test]
        public void AccelerationIsTheHostValueAndItsSamples()
        {
            NAssert.AreEqual(Vector3.zero, Input.acceleration);
            Engine.SetAcceleration(0.0f, -1.0f, 0.25f);
            NAssert.AreEqual(new Vector3(0.0f, -1.0f, 0.25f), Input.acceleration);
            AccelerationEvent[] samples = Input.accelerationEvents;
            NAssert.AreEqual(1, samples.Length);
            NAssert.AreEqual(new Vector3(0.0f, -1.0f, 0.25f), samples[0].acceleration);
            NAssert.AreEqual(1.0f / 60.0f, samples[0].deltaTime);
            NAssert.Throws<ArgumentException>(() => Input.GetAccelerationEvent(1));
        }

        [Test]
        public void GyroIsOneSharedObjectOfADeviceWithoutOne()
        {
            Gyroscope gyro = Input.gyro;
            NAssert.AreSame(gyro, Input.gyro);
            NAssert.IsFalse(gyro.enabled);
            NAssert.AreEqual(Vector3.zero, gyro.rotationRate);
            NAssert.AreEqual(Quaternion.identity, gyro.attitude);
            NAssert.IsFalse(Input.isGyroAvailable);
            NAssert.AreSame(Input.compass, Input.compass);
            NAssert.AreSame(Input.location, Input.location);
        }

        [Test]
        public void LocationStartWithoutArgumentsAsksForTenAndTen()
        {
            Input.location.Start();
            NAssert.AreEqual(10.0f, Engine.LocationStartAccuracy());
            NAssert.AreEqual(10.0f, Engine.LocationStartDistance());
            NAssert.AreEqual(LocationServiceStatus.Failed, Input.location.status);
            Input.location.Start(5.0f);
            NAssert.AreEqual(5.0f, Engine.LocationStartAccuracy());
            NAssert.AreEqual(10.0f, Engine.LocationStartDistance());
            Input.location.Stop();
            NAssert.AreEqual(LocationServiceStatus.Stopped, Input.location.status);
        }

        [Test]
        public void ObsoletePositionQueriesAreIdentityAndZero()
        {
            NAssert.AreEqual(Quaternion.identity, Input.GetRotation(3));
            NAssert.AreEqual(Vector3.zero, Input.GetPosition(-1));
        }

        [Test]
        public void VirtualAxesOfTheDefaultTable()
        {
            NAssert.AreEqual(0.0f, Input.GetAxis("Horizontal"));
            NAssert.AreEqual(0.0f, Input.GetAxis("no such axis"));
            NAssert.IsFalse(Input.GetButton("Fire1"));
        }
    }
}
