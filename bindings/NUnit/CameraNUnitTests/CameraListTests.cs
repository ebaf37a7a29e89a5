using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace CameraNUnitTests
{
    // Camera.main, current, allCameras, allCamerasCount, GetAllCameras and SetupCurrent.
    [TestFixture]
    public class CameraListTests : CameraFixture
    {
        const string kTooSmall =
            "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.";

        Camera[] MakeThreeByDepth()
        {
            Camera middle = MakeCamera("middle", 0.0f, 1.0f);
            Camera last = MakeCamera("last", 0.0f, 5.0f);
            Camera first = MakeCamera("first", 0.0f, -2.0f);
            return new[] { first, middle, last };
        }

        [Test]
        public void AllCamerasListsByAscendingDepthInANewArrayEachRead()
        {
            Camera[] expected = MakeThreeByDepth();
            Assert.AreEqual(3, Camera.allCamerasCount);
            Camera[] all = Camera.allCameras;
            CollectionAssert.AreEqual(expected, all);
            Assert.AreNotSame(all, Camera.allCameras);
        }

        [Test]
        public void EqualDepthsKeepTheOrderAdded()
        {
            Camera a = MakeCamera("a", 0.0f, 1.0f);
            Camera b = MakeCamera("b", 0.0f, 1.0f);
            CollectionAssert.AreEqual(new[] { a, b }, Camera.allCameras);
            b.depth = 0.5f;
            CollectionAssert.AreEqual(new[] { b, a }, Camera.allCameras, "a depth change re-sorts");
        }

        // (extra elements): an exact array and longer ones; the extra elements become null.
        [TestCase(0)]
        [TestCase(1)]
        [TestCase(4)]
        public void GetAllCamerasFillsAndNullsTheRest(int extra)
        {
            Camera[] expected = MakeThreeByDepth();
            Camera[] array = new Camera[3 + extra];
            for (int i = 0; i < array.Length; i++)
                array[i] = expected[0];
            Assert.AreEqual(3, Camera.GetAllCameras(array));
            for (int i = 0; i < 3; i++)
                Assert.AreSame(expected[i], array[i], "element " + i);
            for (int i = 3; i < array.Length; i++)
                Assert.IsNull((object)array[i], "element " + i);
        }

        [Test]
        public void GetAllCamerasOneShortRaisesAndWritesNothing()
        {
            Camera[] expected = MakeThreeByDepth();
            Camera[] array = new Camera[2];
            ArgumentException raised = Assert.Throws<ArgumentException>(() => Camera.GetAllCameras(array));
            Assert.AreEqual(kTooSmall, raised.Message);
            Assert.IsNull((object)array[0]);
            Assert.IsNull((object)array[1]);
            NullReferenceException none = Assert.Throws<NullReferenceException>(() => Camera.GetAllCameras(null));
            Assert.AreEqual("", none.Message, "the binding frame's null raise");
            Assert.AreEqual(3, expected.Length);
        }

        [Test]
        public void DisabledCamerasLeaveTheList()
        {
            Camera[] cameras = MakeThreeByDepth();
            cameras[1].enabled = false;
            CollectionAssert.AreEqual(new[] { cameras[0], cameras[2] }, Camera.allCameras);
            cameras[1].enabled = true;
            Assert.AreEqual(3, Camera.allCamerasCount);
        }

        [Test]
        public void MainIsTheFirstEnabledCameraTaggedMainCamera()
        {
            Camera untagged = MakeCamera("untagged");
            Assert.IsNull(Camera.main);
            Camera disabled = MakeCamera("disabled");
            Camera tagged = MakeCamera("tagged");
            Engine.SetTagNumber(disabled.gameObject, 5);
            Engine.SetTagNumber(tagged.gameObject, 5);
            disabled.enabled = false;
            Assert.AreSame(tagged, Camera.main);
            Assert.AreNotSame(untagged, Camera.main);
        }

        [Test]
        public void SetupCurrentOfNullClearsTheCurrentCameraWithoutRaising()
        {
            Camera camera = MakeCamera("c");
            Camera.SetupCurrent(camera);
            Assert.AreSame(camera, Camera.current);
            Camera.SetupCurrent(null);
            Assert.IsNull(Camera.current);
            Camera.SetupCurrent(MakeDestroyedCamera());
            Assert.IsNull(Camera.current);
        }
    }
}
