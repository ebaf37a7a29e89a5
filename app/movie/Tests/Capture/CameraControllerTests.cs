using System.Collections.Generic;
using System.IO;
using System.Linq;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppCaptureTests
{
    // The live camera: device choice, the waits for a first picture, the view's size and turn,
    // the onion skin's picture and opacity, and the snapshot's refusals.
    [TestFixture]
    public class CameraControllerTests : CaptureFixture
    {
        public static readonly object[] DeviceCases =
        {
            new object[] { new bool[0], RenderedCameraController.NoDevice },
            new object[] { new[] { true }, 0 },
            new object[] { new[] { true, true }, 0 },
            new object[] { new[] { true, false, false }, 1 },
            new object[] { new[] { false, true }, 0 },
        };

        [TestCaseSource("DeviceCases")]
        public void TheFirstBackCameraIsChosenElseTheFirstOne(bool[] frontFacing, int index)
        {
            Assert.AreEqual(index, RenderedCameraController.GetDeviceIndex(frontFacing));
        }

        [TestCase(1920, 1080, 1280, 720)]
        [TestCase(640, 480, 1280, 960)]
        [TestCase(1280, 720, 1280, 720)]
        [TestCase(720, 1280, 1280, 2276)]
        public void TheViewCoversTheSnapshot(int width, int height, int viewWidth, int viewHeight)
        {
            Assert.AreEqual(new Vector2(viewWidth, viewHeight), RenderedCameraController.CoverSize(width, height));
        }

        [Test]
        public void ACameraWithoutPicturesIsOpenedAgainEveryTenthFrame()
        {
            List<int> reopened = new List<int>();
            Frame(false);
            WebCamTexture last = controller.CameraTexture;
            Assert.IsNotNull(last);
            for (int frame = 2; frame <= 30; ++frame)
            {
                Frame(false);
                if (controller.CameraTexture != last)
                    reopened.Add(frame);
                last = controller.CameraTexture;
            }
            Assert.AreEqual(new[] { 10, 20, 30 }, reopened);
            Assert.IsFalse(controller.IsCameraReady);
            controller.TakeSnapshot();
            Frame(false);
            Assert.AreEqual(0, results.Count, "no snapshot before a picture");
            Frame(true);
            Assert.IsTrue(controller.IsCameraReady, "the reopened camera delivers");
        }

        [Test]
        public void WithoutAnyCameraNothingIsOpenedAndSnapshotsDoNothing()
        {
            Engine.UseNoCamera();
            string[] logged = Engine.LoggedDuring(() =>
            {
                MovieWithShotFrames(1);
                for (int frame = 0; frame < 25; ++frame)
                    Frame(false);
            });
            Assert.AreEqual(1, logged.Count(line => line.Contains(CaptureTexts.NoCamera)), "told once");
            Assert.IsNull(controller.CameraTexture);
            Assert.AreEqual(0, Object.FindObjectsOfType<WebCamTexture>().Length);
            controller.TakeSnapshot();
            Frame(false);
            Assert.AreEqual(new[] { CaptureTexts.ShutterSound }, audio.Played.ToArray());
            Assert.AreEqual(0, results.Count);
            Assert.AreEqual(1, movies.GetFrameCount(movies.SelectedMovieId));
        }

        [Test]
        public void AReadyCameraSizesTheViewAndMakesTheSnapshotTexture()
        {
            UntilReady();
            Assert.AreEqual(new[] { 1280, 720 }, new[] { controller.cameraView.width, controller.cameraView.height });
            Texture2D snapshot = controller.SnapshotTexture;
            Assert.AreEqual(new object[] { 1280, 720, TextureFormat.RGB24, 1 }, new object[] { snapshot.width, snapshot.height, snapshot.format, snapshot.mipmapCount });
            Assert.AreSame(controller.CameraTexture, controller.cameraView.mainTexture);
        }

        [TestCase(0, 0f)]
        [TestCase(180, 180f)]
        [TestCase(90, 90f)]
        public void TheViewTurnsByTheCamerasAngleAboutTheForwardAxis(int angle, float degrees)
        {
            Quaternion initial = Quaternion.Euler(0f, 0f, 10f);
            Quaternion turned = RenderedCameraController.ViewRotation(initial, angle);
            Assert.Less(Quaternion.Angle(Quaternion.Euler(0f, 0f, 10f + degrees), turned), 0.01f);
        }

        // The host's cameras come top row first; the engine host has no view, whose orientation
        // the camera's angle follows, so the angle is whatever the camera reports.
        [Test]
        public void TheLiveViewFollowsTheCamerasAngleAndUndoesItsMirroring()
        {
            controller.cameraView.transform.rotation = Quaternion.Euler(0f, 0f, 10f);
            UntilReady();
            Frame(true);
            Quaternion expected = RenderedCameraController.ViewRotation(Quaternion.Euler(0f, 0f, 10f), controller.VideoRotationAngle);
            Assert.Less(Quaternion.Angle(expected, controller.cameraView.transform.rotation), 0.01f);
            Assert.IsTrue(controller.IsVerticallyMirrored);
            Assert.AreEqual(new Vector3(1f, -1f, 1f), controller.cameraView.transform.localScale);
        }

        // Onion skin at start.

        void MarkImported(int position)
        {
            frames.LoadFrameById(movies.SelectedMovie.FrameIdList[position]).IsImported = true;
        }

        [Test]
        public void OneFrameOrTheFirstSelectedOrOnlyImportedOnesBeforeGiveNoOnionSkin()
        {
            MovieWithShotFrames(1);
            Assert.IsNull(RenderedCameraController.OnionSkinFrame(movies.SelectedMovie, frames.SelectedFrameId), "one frame");
            MovieWithShotFrames(3);
            List<int> ids = movies.SelectedMovie.FrameIdList;
            frames.SelectFrame(ids[0]);
            Assert.IsNull(RenderedCameraController.OnionSkinFrame(movies.SelectedMovie, frames.SelectedFrameId), "the first selected");
            frames.SelectFrame(ids[2]);
            Assert.AreEqual(ids[1], RenderedCameraController.OnionSkinFrame(movies.SelectedMovie, frames.SelectedFrameId).Id, "the nearest earlier");
            MarkImported(1);
            Assert.AreEqual(ids[0], RenderedCameraController.OnionSkinFrame(movies.SelectedMovie, frames.SelectedFrameId).Id, "imported frames are passed");
            MarkImported(0);
            Assert.IsNull(RenderedCameraController.OnionSkinFrame(movies.SelectedMovie, frames.SelectedFrameId), "only imported before");
            frames.SelectFrame(-5);
            Assert.IsNull(RenderedCameraController.OnionSkinFrame(movies.SelectedMovie, frames.SelectedFrameId), "no frame selected");
        }

        [Test]
        public void BuiltInFramesBeforeGiveNoOnionSkin()
        {
            int movieId = MovieWithFrames(2);
            Run(InFrames(() => movies.CreateFrame(movieId, Picture(64, 36, 0), null, false)));
            List<int> ids = movies.SelectedMovie.FrameIdList;
            frames.SelectFrame(ids[ids.Count - 1]);
            Assert.IsNull(RenderedCameraController.OnionSkinFrame(movies.SelectedMovie, frames.SelectedFrameId));
        }

        static System.Collections.IEnumerator InFrames(System.Func<Coroutine> start)
        {
            yield return start();
        }

        [Test]
        public void TheEarlierShotFrameIsLoadedAsTheOnionSkinAndShownOnlyWhenWanted()
        {
            MovieWithShotFrames(2);
            controller.IsOnionSkinActive = false;
            UntilReady();
            RunUntilWithPictures(() => controller.IsOnionSkinReady, "the onion skin is loaded");
            Texture shown = controller.onionSkinView.mainTexture;
            Assert.AreEqual(new[] { 1280, 720 }, new[] { shown.width, shown.height });
            Assert.IsFalse(controller.onionSkinView.gameObject.activeSelf);
            controller.IsOnionSkinActive = true;
            Assert.IsTrue(controller.onionSkinView.gameObject.activeSelf);
        }

        [TestCase("missing")]
        [TestCase("damaged")]
        public void AnUnreadablePictureIsNotShownAsOnionSkin(string fault)
        {
            MovieWithShotFrames(2);
            int previous = movies.SelectedMovie.FrameIdList[0];
            string path = AppMovie.FrameManager.GetFilePath(previous, false, false);
            if (fault == "missing")
                File.Delete(path);
            else
                File.WriteAllBytes(path, new byte[] { 0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3 });
            controller.IsOnionSkinActive = true;
            UntilReady();
            for (int frame = 0; frame < 30; ++frame)
                Frame(true);
            Assert.IsFalse(controller.IsOnionSkinReady);
            Assert.IsFalse(controller.onionSkinView.gameObject.activeSelf);
            Assert.IsNull(controller.onionSkinView.mainTexture);
        }

        // Opacity.

        [TestCase(0.4f, 0.4f)]
        [TestCase(-3f, 0f)]
        [TestCase(7f, 1f)]
        public void TheStoredOpacityIsClampedWhenRead(float stored, float used)
        {
            projects.ChangeOpacityConfig(stored);
            Assert.AreEqual(used, controller.InitOpacity());
            Assert.AreEqual(used, controller.onionSkinView.alpha, 1e-6);
        }

        [TestCase(0f, false, 0f)]
        [TestCase(0.25f, true, 0.25f)]
        [TestCase(1.5f, true, 1f)]
        [TestCase(-1f, false, 0f)]
        public void TheSliderSwitchesTheOnionSkinAndStoresItsValue(float value, bool active, float stored)
        {
            controller.OnOpacityChanged(value);
            Assert.AreEqual(active, controller.IsOnionSkinActive);
            Assert.AreEqual(stored, projects.GetOnionSkinOpacity());
            Assert.AreEqual(stored, controller.onionSkinView.alpha, 1e-6);
        }

        // Snapshots.

        [Test]
        public void AFullStorageRefusesTheSnapshotAfterTheShutterSound()
        {
            int movieId = MovieWithShotFrames(2);
            UntilReady();
            RunUntilWithPictures(() => controller.IsOnionSkinReady, "the onion skin is loaded");
            Texture onion = controller.onionSkinView.mainTexture;
            Engine.SetFreeDiskSpace(1024);
            controller.TakeSnapshot();
            Frame(true);
            Frame(true);
            Assert.AreEqual(new[] { false }, results.ToArray());
            Assert.AreEqual(new[] { CaptureTexts.ShutterSound }, audio.Played.ToArray());
            Assert.AreEqual(2, movies.GetFrameCount(movieId));
            Assert.AreSame(onion, controller.onionSkinView.mainTexture, "the onion skin is unchanged");
        }

        [Test]
        public void ASnapshotBecomesAFrameAndTheOnionSkin()
        {
            int movieId = MovieWithShotFrames(2);
            movies.SelectedMovie.IsShootTextVisible = true;
            UntilReady();
            controller.TakeSnapshot();
            UntilResult(1);
            Assert.AreEqual(new[] { true }, results.ToArray());
            Assert.AreEqual(3, movies.GetFrameCount(movieId));
            Assert.AreSame(controller.SnapshotTexture, controller.onionSkinView.mainTexture);
            Assert.IsFalse(movies.SelectedMovie.IsShootTextVisible);
        }

        // The host keeps the last picture of a camera that went away.
        [Test]
        public void ACameraUnpluggedMidShootLeavesItsLastPictureToShoot()
        {
            int movieId = MovieWithShotFrames(1);
            UntilReady();
            Frame(true);
            Engine.UseNoCamera();
            for (int frame = 0; frame < 12; ++frame)
                Frame(false);
            Assert.IsTrue(controller.IsCameraReady);
            controller.TakeSnapshot();
            RunUntil(() => results.Count > 0, "the snapshot's result");
            Assert.AreEqual(new[] { true }, results.ToArray());
            Assert.AreEqual(2, movies.GetFrameCount(movieId));
        }

        // A shot that makes no frame (here no movie to join) ends as failed instead of holding
        // every later shot back.
        [Test]
        public void ASnapshotThatMakesNoFrameEndsAsFailedAndFreesTheNext()
        {
            MovieWithShotFrames(1);
            UntilReady();
            movies.ResetSelectedMovie();
            controller.TakeSnapshot();
            UntilResult(1);
            Assert.AreEqual(new[] { false }, results.ToArray());
            Assert.IsFalse(controller.IsSnapshotPending, "the next shot is taken");
        }

        [Test]
        public void ASecondSnapshotBeforeTheFirstIsStoredIsRefused()
        {
            int movieId = MovieWithShotFrames(1);
            UntilReady();
            controller.TakeSnapshot();
            Assert.IsTrue(controller.IsSnapshotPending);
            controller.TakeSnapshot();
            UntilResult(1);
            for (int frame = 0; frame < 20; ++frame)
                Frame(true);
            Assert.AreEqual(new[] { true }, results.ToArray());
            Assert.AreEqual(2, movies.GetFrameCount(movieId));
            Assert.AreEqual(2, audio.Played.Count, "the shutter sounds both times");
            controller.TakeSnapshot();
            UntilResult(2);
            Assert.AreEqual(3, movies.GetFrameCount(movieId), "taken again once stored");
        }
    }
}
