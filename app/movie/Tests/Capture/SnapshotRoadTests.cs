using System.Collections.Generic;
using System.IO;
using AppExport;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppCaptureTests
{
    // The road of a shot: the render camera draws the live view (the file camera's scene) into
    // the render target, the read-back becomes the frame's JPEG picture and thumbnail, and in
    // replace mode the frame's temporary pair.
    [TestFixture]
    public class SnapshotRoadTests : CaptureFixture
    {
        const double MinimumPsnr = 30.0;

        [SetUp]
        public void DrawTheView()
        {
            Engine.EnsureScriptAsset(typeof(UIPanel));
            Add<UIPanel>(screen);
            controller.cameraView.shader = Engine.LoadedShader("Widget Colored");
            Camera render = controller.renderCamera;
            render.orthographic = true;
            render.orthographicSize = RenderedCameraController.SnapshotHeight / 2f;
            render.transform.position = new Vector3(0f, 0f, -10f);
            // The engine host has no view, so the camera reports an angle of 270: the render
            // camera turns with the view and sees it as a device in landscape shows it.
            render.transform.rotation = RenderedCameraController.ViewRotation(Quaternion.identity, 270);
            render.nearClipPlane = 0.1f;
            render.farClipPlane = 100f;
            render.clearFlags = CameraClearFlags.SolidColor;
            render.backgroundColor = new Color(0.25f, 0.25f, 0.25f, 1f);
        }

        // Over the luma (BT.601): the coder halves the chroma's resolution, which on the file
        // camera's saturated bars alone costs the 356 x 200 thumbnail about 30 dB over RGB.
        static double Psnr(Color32[] a, Color32[] b)
        {
            Assert.AreEqual(a.Length, b.Length);
            double sum = 0;
            for (int i = 0; i < a.Length; ++i)
            {
                double d = Luma(a[i]) - Luma(b[i]);
                sum += d * d;
            }
            double mse = sum / a.Length;
            return mse == 0 ? double.PositiveInfinity : 10.0 * System.Math.Log10(255.0 * 255.0 / mse);
        }

        static double Luma(Color32 c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

        static Texture2D Decoded(string path, int width, int height)
        {
            Texture2D texture = new Texture2D(2, 2);
            Assert.IsTrue(texture.LoadImage(File.ReadAllBytes(path)), path);
            Assert.AreEqual(new[] { width, height }, new[] { texture.width, texture.height }, path);
            return texture;
        }

        // The picture against the read-back, the thumbnail against the read-back scaled as the
        // frame manager scales it.
        void AssertPair(int frameId, bool temporary)
        {
            Texture2D readBack = controller.SnapshotTexture;
            Texture2D picture = Decoded(FrameManager.GetFilePath(frameId, false, temporary), 1280, 720);
            Texture2D thumbnail = Decoded(FrameManager.GetFilePath(frameId, true, temporary), FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight);
            Texture2D scaled = new Texture2D(readBack.width, readBack.height, TextureFormat.RGB24, false);
            scaled.SetPixels32(readBack.GetPixels32());
            TextureScale.Bilinear(scaled, FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, false);
            Assert.Greater(Psnr(picture.GetPixels32(), readBack.GetPixels32()), MinimumPsnr, "picture of frame " + frameId);
            Assert.Greater(Psnr(thumbnail.GetPixels32(), scaled.GetPixels32()), MinimumPsnr, "thumbnail of frame " + frameId);
            foreach (Texture2D texture in new[] { picture, thumbnail, scaled })
                Object.DestroyImmediate(texture);
        }

        [Test]
        public void ThreeShotsGiveThreeFrameFoldersWithTheirPictureAndThumbnail()
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            int movieId = movies.SelectedMovieId;
            UntilReady();
            Color32 middle = new Color32(0, 0, 0, 0);
            for (int shot = 1; shot <= 3; ++shot)
            {
                controller.TakeSnapshot();
                UntilResult(shot);
                List<int> ids = movies.GetFrameIdList(movieId);
                Assert.AreEqual(shot, ids.Count);
                AssertPair(ids[shot - 1], false);
                middle = controller.SnapshotTexture.GetPixel(640, 360);
            }
            Assert.AreEqual(new[] { true, true, true }, results.ToArray());
            string movieFolder = MovieManager.GetMovieFolder(movieId);
            int folders = 0;
            foreach (int id in movies.GetFrameIdList(movieId))
                if (Directory.Exists(FrameManager.GetFolderPath(movieId, id)))
                    ++folders;
            Assert.AreEqual(3, folders, movieFolder);
            Assert.AreNotEqual(new Color32(64, 64, 64, 255), middle, "the view is drawn, not only the clear");
        }

        [Test]
        public void InReplaceModeTheShotBecomesTheFramesTemporaryPair()
        {
            int movieId = MovieWithShotFrames(2);
            int frameId = movies.GetFrameIdList(movieId)[0];
            frames.SelectFrame(frameId);
            frames.MarkFrameForReplacement(frameId, true);
            movies.SelectedMovie.IsShootTextVisible = true;
            UntilReady();
            controller.TakeSnapshot();
            UntilResult(1);
            Assert.AreEqual(new[] { true }, results.ToArray());
            Assert.AreEqual(2, movies.GetFrameCount(movieId), "no frame is added");
            AssertPair(frameId, true);
            Assert.IsFalse(movies.SelectedMovie.IsShootTextVisible);
        }
    }
}
