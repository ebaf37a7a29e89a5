using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.WebCamApi
{
    // The live camera texture over the shell's cameras, fed by the file camera's generated scene
    // on the headless device. Each test starts with a fresh file camera; textures it made are
    // destroyed after it (which closes their cameras).
    [TestFixture]
    public class WebCamTextureTests
    {
        const int ScreenWidth = 128, ScreenHeight = 72;
        const int FrameWidth = 1280, FrameHeight = 720;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(ScreenWidth, ScreenHeight), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [SetUp]
        public void UseTheFileCamera()
        {
            Engine.UseFileCamera("");
        }

        [TearDown]
        public void DestroyTextures()
        {
            foreach (WebCamTexture texture in Object.FindObjectsOfType<WebCamTexture>())
                Engine.DestroyImmediate(texture.GetInstanceID());
        }

        // The file camera's scene, written independently of the camera's own drawing: bars in the
        // upper three quarters, a white square of side h / 8 moving 16 pixels a frame at the top of
        // the grey lower quarter, and the frame number's bits in cells of w / 32 along the last
        // h / 16 rows. yTop counts from the top row.
        static Color32 Scene(int frame, int w, int h, int x, int yTop)
        {
            byte[,] bars = { { 255, 255, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 0, 255, 0 },
                             { 255, 0, 255 }, { 255, 0, 0 }, { 0, 0, 255 }, { 0, 0, 0 } };
            int band = h * 3 / 4, side = h / 8, cell = w / 32;
            int squareX = (int)(((long)frame * 16) % (w - side));
            if (yTop < band)
            {
                int bar = x * 8 / w;
                return new Color32(bars[bar, 0], bars[bar, 1], bars[bar, 2], 255);
            }
            if (yTop >= h - h / 16 && x < cell * 32)
            {
                byte v = (byte)((((uint)frame >> (x / cell)) & 1u) != 0 ? 255 : 0);
                return new Color32(v, v, v, 255);
            }
            if (yTop < band + side && x >= squareX && x < squareX + side)
                return new Color32(255, 255, 255, 255);
            return new Color32(64, 64, 64, 255);
        }

        static WebCamTexture Playing()
        {
            WebCamTexture texture = new WebCamTexture(WebCamTexture.devices[0].name, FrameWidth, FrameHeight);
            texture.Play();
            return texture;
        }

        [Test]
        public void DevicesListTheFileCamera()
        {
            WebCamDevice[] devices = WebCamTexture.devices;
            NAssert.AreEqual(1, devices.Length);
            NAssert.AreEqual("File Camera", devices[0].name);
            NAssert.IsFalse(devices[0].isFrontFacing);
            NAssert.AreNotSame(devices, WebCamTexture.devices, "a new array on every call");
            Engine.UseNoCamera();
            NAssert.AreEqual(0, WebCamTexture.devices.Length);
        }

        [Test]
        public void ConstructorsPassTheirRequestsAndAnEmptyNameTakesTheFirstCamera()
        {
            WebCamTexture all = new WebCamTexture("File Camera", 640, 480, 15);
            NAssert.AreEqual(640, all.requestedWidth);
            NAssert.AreEqual(480, all.requestedHeight);
            NAssert.AreEqual(15f, all.requestedFPS);
            WebCamTexture sized = new WebCamTexture(1280, 720);
            NAssert.AreEqual("File Camera", sized.deviceName);
            NAssert.AreEqual(0f, sized.requestedFPS);
            WebCamTexture none = new WebCamTexture();
            NAssert.AreEqual(0, none.requestedWidth);
            none.requestedFPS = 29.97f;
            none.requestedHeight = 360;
            NAssert.AreEqual(29.97f, none.requestedFPS);
            NAssert.AreEqual(360, none.requestedHeight);
            NAssert.IsTrue(none.isReadable);
            none.MarkNonReadable();
            NAssert.IsTrue(none.isReadable);
            NAssert.IsFalse(none.isPlaying);
            NAssert.AreEqual(16, none.width, "16 x 16 before any frame");
        }

        [Test]
        public void WithoutACameraPlayLogsAndStillReportsPlaying()
        {
            Engine.UseNoCamera();
            WebCamTexture texture = new WebCamTexture();
            NAssert.AreEqual("no camera available.", texture.deviceName);
            NAssert.AreEqual(new[] { "Cannot find webcam device no camera available.." }, Engine.LoggedDuring(texture.Play));
            NAssert.IsTrue(texture.isPlaying);
            Engine.NextCameraFrame();
            NAssert.IsFalse(texture.didUpdateThisFrame);
            NAssert.AreEqual(new[] { "Cannot get pixels when webcam is not running" }, Engine.LoggedDuring(() => texture.GetPixel(0, 0)));
        }

        [Test]
        public void AnUnknownNameIsReportedWhenPlayed()
        {
            WebCamTexture texture = new WebCamTexture("Nope");
            NAssert.AreEqual(new[] { "Cannot find webcam device Nope." }, Engine.LoggedDuring(texture.Play));
            texture.deviceName = "File Camera";
            texture.Stop();
            texture.Play();
            Engine.NextCameraFrame();
            NAssert.IsTrue(texture.didUpdateThisFrame, "a new name applies from the next Stop and Play");
        }

        [Test]
        public void DidUpdateThisFrameOnlyInFramesThatTookANewCameraFrame()
        {
            WebCamTexture texture = Playing();
            NAssert.IsTrue(texture.isPlaying);
            Engine.UpdateVideoTextures();
            NAssert.IsFalse(texture.didUpdateThisFrame, "no frame yet");
            Engine.NextCameraFrame();
            NAssert.IsTrue(texture.didUpdateThisFrame);
            NAssert.AreEqual(FrameWidth, texture.width);
            NAssert.AreEqual(FrameHeight, texture.height);
            Engine.UpdateVideoTextures();
            NAssert.IsFalse(texture.didUpdateThisFrame);
            Engine.NextCameraFrame();
            NAssert.IsTrue(texture.didUpdateThisFrame);
            texture.Pause();
            NAssert.IsFalse(texture.isPlaying);
            Engine.NextCameraFrame();
            NAssert.IsFalse(texture.didUpdateThisFrame, "a paused camera makes no frames");
            texture.Play();
            Engine.NextCameraFrame();
            NAssert.IsTrue(texture.didUpdateThisFrame, "the paused camera runs again");
        }

        [Test]
        public void GetPixels32IsTheSceneBottomRowFirst()
        {
            WebCamTexture texture = Playing();
            Engine.NextCameraFrame();
            Engine.NextCameraFrame();
            Color32[] pixels = texture.GetPixels32();
            NAssert.AreEqual(921600, pixels.Length);
            int mismatches = 0;
            string first = null;
            for (int row = 0; row < FrameHeight; ++row)
                for (int x = 0; x < FrameWidth; ++x)
                {
                    Color32 expected = Scene(1, FrameWidth, FrameHeight, x, FrameHeight - 1 - row);
                    Color32 actual = pixels[row * FrameWidth + x];
                    if (expected.r != actual.r || expected.g != actual.g || expected.b != actual.b || expected.a != actual.a)
                    {
                        if (first == null)
                            first = "row " + row + " x " + x + ": " + actual + " instead of " + expected;
                        ++mismatches;
                    }
                }
            NAssert.AreEqual(0, mismatches, first);
            Color32[] again = new Color32[FrameWidth * FrameHeight];
            NAssert.AreSame(again, texture.GetPixels32(again), "a given array is filled and returned");
            NAssert.AreEqual(pixels[0], again[0]);
        }

        [Test]
        public void PixelReadsDegradeInsteadOfThrowing()
        {
            WebCamTexture texture = Playing();
            Engine.NextCameraFrame();
            Color32[] result = new Color32[1];
            string[] logged = Engine.LoggedDuring(() => result = texture.GetPixels32(new Color32[5]));
            NAssert.IsNull(result);
            NAssert.AreEqual(new[] { "Input color array length needs to match width * height, but 5 != 1280 * 720" }, logged);

            NAssert.AreEqual(0, texture.GetPixels(0, 0, -4, 3).Length, "negative sizes give an empty array");
            NAssert.AreEqual(0, Engine.LoggedDuring(() => NAssert.AreEqual(0, texture.GetPixels(0, 0, 0, 5).Length)).Length);
            Color[] past = null;
            NAssert.AreEqual(new[] { "Texture rectangle is out of bounds (1270 + 20 > 1280)" },
                             Engine.LoggedDuring(() => past = texture.GetPixels(1270, 0, 20, 2)));
            NAssert.AreEqual(40, past.Length, "a block past the frame is read as nothing");
            NAssert.AreEqual(new Color(0, 0, 0, 0), past[0]);
            NAssert.AreEqual(new[] { "Texture rectangle is out of bounds (-1 < 0)" },
                             Engine.LoggedDuring(() => NAssert.AreEqual(new Color(0, 0, 0, 0), texture.GetPixels(-1, 0, 2, 2)[3])));
            Color[] corner = texture.GetPixels(0, FrameHeight - 2, 2, 2);
            NAssert.AreEqual(new Color(1, 1, 1, 1), corner[3], "the top-left pixel is the white bar");
            NAssert.AreEqual(new Color(1, 1, 1, 1), texture.GetPixel(0, FrameHeight - 1));

            texture.Stop();
            NAssert.IsFalse(texture.isPlaying);
            Color32[] unfilled = new Color32[FrameWidth * FrameHeight];
            NAssert.AreEqual(new[] { "Cannot get pixels when webcam is not running" },
                             Engine.LoggedDuring(() => NAssert.AreSame(unfilled, texture.GetPixels32(unfilled))));
            NAssert.AreEqual(0, unfilled[0].a);
            NAssert.AreEqual(new[] { "Cannot get pixels when webcam is not running" },
                             Engine.LoggedDuring(() => NAssert.AreEqual(6, texture.GetPixels(0, 0, 2, 3).Length)));
        }

        // The platform layer logs these as errors, with the texture as the context object.
        static void AssertLoggedAsErrorOf(WebCamTexture texture)
        {
            NAssert.AreEqual((int)LogType.Error, Engine.LogEntryType(0));
            NAssert.AreEqual(texture.GetInstanceID(), Engine.LogEntryInstanceID(0));
        }

        [Test]
        public void RotationAndMirroringBeforeTheCameraOpens()
        {
            WebCamTexture texture = new WebCamTexture();
            int angle = -1;
            NAssert.AreEqual(new[] { "Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0" },
                             Engine.LoggedDuring(() => angle = texture.videoRotationAngle));
            AssertLoggedAsErrorOf(texture);
            NAssert.AreEqual(0, angle);
            bool mirrored = true;
            NAssert.AreEqual(new[] { "Accesing WebCamTexture.videoVerticallyMirrored before it is fully inited. Returning false" },
                             Engine.LoggedDuring(() => mirrored = texture.videoVerticallyMirrored));
            AssertLoggedAsErrorOf(texture);
            NAssert.IsFalse(mirrored);
        }

        [Test]
        public void DestroyedTextureRaisesNullReference()
        {
            WebCamTexture texture = Playing();
            Engine.DestroyImmediate(texture.GetInstanceID());
            NAssert.Throws<NullReferenceException>(() => texture.Play());
            NAssert.Throws<NullReferenceException>(() => GC.KeepAlive(texture.didUpdateThisFrame));
            NAssert.Throws<NullReferenceException>(() => texture.GetPixels32());
        }

        // The frame drawn as the app draws it (flipped when the camera says its picture is stored
        // upside down) shows upright: bars at the top, the frame bits at the bottom.
        [Test]
        public void TheCameraFrameDrawsUprightOnTheDevice()
        {
            WebCamTexture texture = Playing();
            Engine.NextCameraFrame();
            NAssert.IsTrue(texture.videoVerticallyMirrored, "frames are uploaded top row first");
            Engine.ClearBackBuffer(1f, 0f, 1f, 1f);
            Engine.BlitToBackBuffer(texture, texture.videoVerticallyMirrored);
            Color32[] pixels = new Color32[ScreenWidth * ScreenHeight];
            NAssert.IsTrue(Engine.ReadBackBuffer(0, 0, ScreenWidth, ScreenHeight, pixels));
            Color32 topLeft = pixels[(ScreenHeight - 1) * ScreenWidth + 2];
            Color32 bottomRight = pixels[ScreenWidth - 3];
            NAssert.AreEqual(new Color32(255, 255, 255, 255), topLeft, "the white bar at the top left");
            NAssert.AreEqual(new Color32(0, 0, 0, 255), bottomRight, "frame 0's bits are black");
            NAssert.AreEqual("", Engine.CompareWithGolden(pixels, ScreenWidth, ScreenHeight, "FileCameraFrame.png", Engine.GoldenTolerance));
        }

        // The snapshot road: the file camera's frame shown on a quad that a camera renders into a
        // temporary render texture, read back, stored as a JPEG at the default quality and loaded
        // again, against its golden.
        [Test]
        public void TheCameraFrameOnAQuadThroughAJpegMatchesItsGolden()
        {
            NAssert.AreEqual("", Engine.LoadShaders("Shaders"));
            WebCamTexture texture = new WebCamTexture("", FrameWidth, FrameHeight);
            texture.Play();
            NAssert.IsTrue(texture.isPlaying);
            Engine.NextCameraFrame();
            NAssert.IsTrue(texture.didUpdateThisFrame);
            NAssert.AreEqual(921600, texture.GetPixels32().Length);

            Material material = new Material(Engine.LoadedShader("Test/Textured"));
            material.mainTexture = texture;
            Mesh quad = new Mesh();
            GameObject shown = new GameObject("quad");
            GameObject eye = new GameObject("camera");
            RenderTexture target = RenderTexture.GetTemporary(FrameWidth, FrameHeight, 24);
            try
            {
                // 16 x 9 units; frames stored top row first are drawn with their rows reversed.
                quad.vertices = new[] { new Vector3(-8, -4.5f, 0), new Vector3(-8, 4.5f, 0), new Vector3(8, 4.5f, 0), new Vector3(8, -4.5f, 0) };
                float bottom = texture.videoVerticallyMirrored ? 1f : 0f, top = 1f - bottom;
                quad.uv = new[] { new Vector2(0, bottom), new Vector2(0, top), new Vector2(1, top), new Vector2(1, bottom) };
                quad.triangles = new[] { 0, 1, 2, 0, 2, 3 };
                // The renderer added after its filter takes the filter's mesh.
                shown.AddComponent<MeshFilter>().sharedMesh = quad;
                shown.AddComponent<MeshRenderer>().sharedMaterial = material;
                // The quad fills four fifths of the view, a grey border round it.
                eye.transform.position = new Vector3(0, 0, -10);
                Camera camera = eye.AddComponent<Camera>();
                camera.orthographic = true;
                camera.orthographicSize = 4.5f * 1.25f;
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = new Color(0.25f, 0.25f, 0.25f, 1f);
                camera.targetTexture = target;
                camera.Render();
                camera.targetTexture = null;

                RenderTexture.active = target;
                Texture2D frame = new Texture2D(FrameWidth, FrameHeight, TextureFormat.RGB24, false);
                frame.ReadPixels(new Rect(0, 0, FrameWidth, FrameHeight), 0, 0);
                frame.Apply();
                RenderTexture.active = null;
                Texture2D loaded = new Texture2D(2, 2);
                NAssert.IsTrue(loaded.LoadImage(frame.EncodeToJPG()));
                NAssert.AreEqual(new[] { FrameWidth, FrameHeight }, new[] { loaded.width, loaded.height });
                NAssert.AreEqual("", Engine.CompareWithGolden(loaded.GetPixels32(), FrameWidth, FrameHeight, "FileCameraSnapshot.png", Engine.GoldenTolerance));
                Engine.DestroyImmediate(frame.GetInstanceID());
                Engine.DestroyImmediate(loaded.GetInstanceID());
            }
            finally
            {
                RenderTexture.active = null;
                RenderTexture.ReleaseTemporary(target);
                Engine.DestroyImmediate(eye.GetInstanceID());
                Engine.DestroyImmediate(shown.GetInstanceID());
                Engine.DestroyImmediate(quad.GetInstanceID());
                Engine.DestroyImmediate(material.GetInstanceID());
            }
        }
    }
}
