using System.Collections.Generic;
using System.IO;
using AppCaptureTests;
using AppMovie;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppMovieBenchmarks
{
    // The capture screen's live camera over the file camera (a folder of one 1280 x 720 picture,
    // so a camera frame is the copy a device hands over) with the project's managers, the onion
    // skin at one half and three guide lines, each case beside its anchor in C:
    // - one frame: the camera picture uploaded, the scripts' frame, the view camera drawing the
    //   camera view and the onion skin and the lines camera drawing the dashes into a 1280 x 720
    //   target, one pixel read back; beside a hand-written GL loop of the same calls with the
    //   same shaders (the widget shader, the dashes' vertex colour shader);
    // - the shutter: TakeSnapshot until SnapshotTaken (the render, the read-back, the new frame's
    //   picture and thumbnail files); beside glReadPixels, libjpeg-turbo at 75, an
    //   stb_image_resize thumbnail and the same two whole writes. The frames the hand-over waits
    //   pass as fast as the host runs them: latency, not work.
    public static class CaptureBenchmarks
    {
        const float FrameTime = 0.02f;
        const int ViewLayer = 8;
        const int LinesLayer = 9;
        const string Shaders = "../../app/movie/Tests/Capture/Shaders";

        static GameObject s_Host;
        static RenderedCameraController s_Controller;
        static Camera s_ViewCamera;
        static Camera s_LinesCamera;
        static RenderTexture s_Screen;
        static Texture2D s_Pixel;
        static int s_Taken;

        static T Add<T>(GameObject gameObject) where T : Component { return (T)Engine.AddScriptComponent(gameObject, typeof(T)); }

        static GameObject Child(string name, int layer)
        {
            GameObject child = new GameObject(name);
            child.layer = layer;
            child.transform.parent = s_Host.transform;
            return child;
        }

        static void Frame(bool picture)
        {
            if (picture)
                Engine.NextCameraFrame();
            Engine.StepTimeFrames(1, FrameTime);
            Engine.RunScriptFrames(1, FrameTime);
        }

        static UITexture View(string name, Shader shader, int depth)
        {
            UITexture texture = Add<UITexture>(Child(name, ViewLayer));
            texture.shader = shader;
            texture.depth = depth;
            return texture;
        }

        static Camera LookingCamera(string name, int layer, RenderTexture target)
        {
            Camera camera = Child(name, layer).AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = RenderedCameraController.SnapshotHeight / 2f;
            camera.transform.position = new Vector3(0f, 0f, -10f);
            camera.nearClipPlane = 0.1f;
            camera.farClipPlane = 100f;
            camera.cullingMask = 1 << layer;
            camera.targetTexture = target;
            camera.enabled = false;
            return camera;
        }

        static void Fail(string what) { throw new System.InvalidOperationException(what); }

        // A folder of one picture of the file camera's size for the file camera to hand over.
        static string CameraFolder()
        {
            string folder = BenchScratch.NewFolder("capture-bench-camera");
            Texture2D picture = new Texture2D(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight, TextureFormat.RGB24, false);
            Color32[] pixels = new Color32[picture.width * picture.height];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32((byte)(i % picture.width * 255 / picture.width), (byte)(i / picture.width * 255 / picture.height), (byte)(i * 7), 255);
            picture.SetPixels32(pixels);
            picture.Apply();
            File.WriteAllBytes(Path.Combine(folder, "scene.jpg"), picture.EncodeToJPG(90));
            Object.DestroyImmediate(picture);
            return folder;
        }

        static void StartManagers()
        {
            string folder = BenchScratch.NewFolder("capture-bench");
            Engine.SetFreeDiskSpace(1L << 40);
            ProfileManager profiles = Add<ProfileManager>(s_Host);
            profiles.SetFolders(folder);
            profiles.LoadOwnFile();
            Add<SaveManager>(s_Host);
            Add<SettingsManager>(s_Host);
            ProjectManager projects = Add<ProjectManager>(s_Host);
            Add<MovieManager>(s_Host);
            Add<FrameManager>(s_Host);
            projects.CreateMovie("Capture", "Bench", 0, 0);
        }

        // One line per speed in colours 1, 2 and 3, each a row of 40 points about 15 units apart.
        static int DrawLines(Shader dashes)
        {
            PrefabLoader loader = Add<PrefabLoader>(Child("loader", 0));
            Data.RegisterDataLoader(loader);
            SplineManager manager = Add<SplineManager>(Child("lines", LinesLayer));
            manager.viewCamera = s_LinesCamera;
            manager.colours = new List<Color> { Color.white, Color.red, Color.green, Color.blue };
            manager.baseMaterial = new Material(dashes);
            GameObject line = Child("line prefab", LinesLayer);
            Spline spline = Add<Spline>(line);
            spline.lineRenderer = line.AddComponent<LineRenderer>();
            GameObject dash = Child("dash prefab", LinesLayer);
            dash.AddComponent<MeshFilter>();
            dash.AddComponent<MeshRenderer>();
            spline.dashPrefab = loader.Add("dash", dash);
            manager.splinePrefab = loader.Add("line", line);
            Frame(false);
            manager.minVertexDistance = 10f;
            manager.lineWidth = new Vector2(12f, 12f);
            for (int speed = 0; speed < 3; ++speed)
            {
                manager.CurrentColor = speed + 1;
                manager.Speed = speed;
                Vector3 start = new Vector3(-300f, 200f - 200f * speed, 0f);
                manager.StartDraw(start);
                for (int i = 1; i < 39; ++i)
                    manager.Draw(start + new Vector3(15f * i, 3f * i, 0f));
                manager.StopDrawing(start + new Vector3(15f * 39, 3f * 39, 0f));
            }
            int count = 0;
            foreach (Spline drawn in manager.splines)
                count += drawn.dashMeshes.Count;
            return count;
        }

        static void Setup()
        {
            foreach (System.Type type in new[] { typeof(RenderedCameraController), typeof(UITexture), typeof(UIPanel), typeof(Spline), typeof(SplineManager), typeof(PrefabLoader) })
                Engine.EnsureScriptAsset(type);
            if (!Engine.StartGraphics(128, 72))
                Fail("the EGL surfaceless platform (Mesa llvmpipe) is required");
            string refused = Engine.LoadShaders(Path.GetFullPath(Path.Combine(Engine.ContentShadersFolder(), Shaders)));
            if (refused != "")
                Fail(refused);
            Engine.UseFileCamera(CameraFolder());
            s_Host = Engine.CreateGameObject("bench capture");
            s_Host.layer = ViewLayer;
            StartManagers();
            Add<UIPanel>(s_Host);
            s_Screen = new RenderTexture(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight, 24);
            s_ViewCamera = LookingCamera("view camera", ViewLayer, s_Screen);
            s_ViewCamera.clearFlags = CameraClearFlags.SolidColor;
            s_LinesCamera = LookingCamera("lines camera", LinesLayer, s_Screen);
            s_LinesCamera.clearFlags = CameraClearFlags.Depth;
            s_Pixel = new Texture2D(1, 1, TextureFormat.RGB24, false);
            RenderTexture target = new RenderTexture(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight, 0);
            Shader widgets = Engine.LoadedShader("Widget Colored");
            s_Controller = Add<RenderedCameraController>(s_Host);
            s_Controller.renderCamera = LookingCamera("render camera", ViewLayer, target);
            s_Controller.renderTexture = target;
            s_Controller.cameraView = View("camera view", widgets, 0);
            s_Controller.onionSkinView = View("onion skin", widgets, 1);
            s_Controller.SnapshotTaken += stored => ++s_Taken;
            for (int frame = 0; frame < 100 && s_Controller.SnapshotTexture == null; ++frame)
                Frame(true);
            if (s_Controller.SnapshotTexture == null)
                Fail("the file camera gave no picture in 100 frames");
            s_Controller.onionSkinView.SetDimensions(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight);
            // The host's camera reports a turn it has no view for: the views and the camera
            // looking at them turn with it, so both views cover the target as on a device.
            Quaternion turn = RenderedCameraController.ViewRotation(Quaternion.identity, s_Controller.VideoRotationAngle);
            s_Controller.onionSkinView.transform.rotation = turn;
            s_ViewCamera.transform.rotation = turn;
            s_Controller.InitOpacity();
            s_Controller.OnOpacityChanged(0.5f);
            Shoot();
        }

        static void Shoot()
        {
            int before = s_Taken;
            s_Controller.TakeSnapshot();
            for (int frame = 0; frame < 1000 && s_Taken == before; ++frame)
                Frame(false);
            if (s_Taken == before)
                Fail("no SnapshotTaken within 1000 frames");
        }

        static void CaptureFrame()
        {
            Frame(true);
            s_ViewCamera.Render();
            s_LinesCamera.Render();
            RenderTexture.active = s_Screen;
            s_Pixel.ReadPixels(new Rect(0, 0, 1, 1), 0, 0);
            RenderTexture.active = null;
        }

        public static BenchCase[] Cases()
        {
            Setup();
            int dashes = DrawLines(Engine.LoadedShader("Hidden/Internal-Colored"));
            string glsl = Engine.ContentShadersFolder();
            if (!Engine.PrepareCaptureFrameAnchor(Path.Combine(glsl, "Widget-Colored.glsl"), Path.Combine(glsl, "VertexColor.glsl"),
                                                  RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight, 1, dashes))
                Fail("the frame anchor's target or programs were refused");
            Texture2D shot = s_Controller.SnapshotTexture;
            if (!Engine.PrepareSnapshotAnchor(shot.GetPixels32(), shot.width, shot.height))
                Fail("the snapshot anchor's render target was refused");
            string hand = BenchScratch.NewFolder("capture-bench-hand");
            string picture = Path.Combine(hand, "Frame.jpg");
            string thumbnail = Path.Combine(hand, "Thumbnail.jpg");
            return new[]
            {
                new BenchCase("a capture frame: camera upload, scripts, view, onion skin, " + dashes + " dashes", CaptureFrame,
                              "a hand GL loop of the same calls and shaders", () =>
                              {
                                  if (!Engine.RunCaptureFrameAnchor())
                                      Fail("the frame anchor failed");
                              }, 1.5),
                new BenchCase("TakeSnapshot to SnapshotTaken: render, read-back, picture and thumbnail files", Shoot,
                              "glReadPixels, libjpeg-turbo 75, stbir thumbnail, two whole writes", () =>
                              {
                                  if (!Engine.RunSnapshotAnchor(picture, thumbnail, FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, FrameManager.JpegQuality))
                                      Fail("the snapshot anchor failed");
                              }, 3.0),
            };
        }
    }
}
