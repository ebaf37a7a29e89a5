using System;
using System.Collections.Generic;
using AppMovie;
using AppMovieTests;
using AppAudioTestSupport;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppCaptureTests
{
    // The project's managers (ManagerFixture) with the live camera of the capture screen over the
    // file camera, on the surfaceless graphics device: a camera view and an onion-skin view,
    // a render camera drawing into a 1280 x 720 target, and the sounds played recorded by name.
    // Frames run on the host clock; each camera frame is fed by the test.
    public abstract class CaptureFixture : ManagerFixture
    {
        protected const float FrameTime = 0.1f;
        // A dash faces the camera or away from it depending on where its line lies about the
        // origin: the dashes' shader draws both faces.
        protected const string DashShader = "Hidden/Internal-Colored";
        protected GameObject screen;
        protected RenderedCameraController controller;
        protected RecordingAudio audio;
        protected readonly List<bool> results = new List<bool>();
        RenderTexture target;

        protected static T Add<T>(GameObject gameObject) where T : Component
        {
            return (T)Engine.AddScriptComponent(gameObject, typeof(T));
        }

        [TestFixtureSetUp]
        public void StartDevice()
        {
            foreach (Type type in new[] { typeof(RenderedCameraController), typeof(UITexture), typeof(RecordingAudio), typeof(Spline), typeof(SplineManager), typeof(PrefabLoader) })
                Engine.EnsureScriptAsset(type);
            Assert.IsTrue(Engine.StartGraphics(128, 72), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Assert.AreEqual("", Engine.LoadShaders("Shaders"));
        }

        [SetUp]
        public void MakeCamera()
        {
            Engine.UseFileCamera("");
            audio = RecordingAudio.Start();
            screen = new GameObject("capture");
            target = new RenderTexture(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight, 0);
            Camera render = new GameObject("render").AddComponent<Camera>();
            render.transform.parent = screen.transform;
            render.targetTexture = target;
            render.enabled = false;
            controller = Add<RenderedCameraController>(screen);
            controller.renderCamera = render;
            controller.renderTexture = target;
            controller.cameraView = View("camera view");
            controller.onionSkinView = View("onion skin");
            controller.SnapshotTaken += results.Add;
            loader = Add<PrefabLoader>(new GameObject("loader"));
            loader.transform.parent = screen.transform;
            Data.RegisterDataLoader(loader);
        }

        protected PrefabLoader loader;

        // A prefab made by the test, reached by its reference.
        protected RData Prefab(string name, GameObject prefab) { return loader.Add(name, prefab); }

        UITexture View(string name)
        {
            GameObject view = new GameObject(name);
            view.transform.parent = screen.transform;
            return Add<UITexture>(view);
        }

        [TearDown]
        public void DestroyCamera()
        {
            Engine.ClearDelayedCalls();
            Data.UnRegisterDataLoader(loader);
            Object.DestroyImmediate(screen);
            Object.DestroyImmediate(target);
            audio.Stop();
            foreach (WebCamTexture texture in Object.FindObjectsOfType<WebCamTexture>())
                Engine.DestroyImmediate(texture.GetInstanceID());
            results.Clear();
        }

        // One frame of the screen, with a camera picture when `picture`.
        protected static void Frame(bool picture)
        {
            if (picture)
                Engine.NextCameraFrame();
            Engine.StepTimeFrames(1, FrameTime);
            Engine.RunScriptFrames(1, FrameTime);
        }

        protected void UntilReady()
        {
            for (int frame = 0; frame < 50 && !(controller.IsCameraReady && controller.SnapshotTexture != null); ++frame)
                Frame(true);
            Assert.IsTrue(controller.IsCameraReady, "the camera delivers within 50 frames");
        }

        // Frames until the snapshot's result arrived.
        protected void UntilResult(int count)
        {
            RunUntilWithPictures(() => results.Count >= count, "the snapshot's result");
        }

        protected static void RunUntilWithPictures(Func<bool> condition, string what)
        {
            RunUntil(condition, what, true);
        }

        // Frames until `condition`, each with a new camera picture when `pictures`. A wait on a
        // load that runs beside the frames takes a number of frames that depends on the machine:
        // a test comparing pixels waits without pictures, so the view shows the same camera frame
        // however long the wait.
        protected static void RunUntil(Func<bool> condition, string what, bool pictures)
        {
            Assert.IsTrue(Engine.FramesUntil(condition, () => Frame(pictures)), what);
        }

        // The guide lines' manager with a colour table of nine entries, a line prefab and a dash
        // prefab.
        protected SplineManager MakeManager()
        {
            GameObject holder = new GameObject("lines");
            holder.transform.parent = screen.transform;
            SplineManager manager = Add<SplineManager>(holder);
            manager.viewCamera = controller.renderCamera;
            manager.colours = new List<Color>();
            for (int i = 0; i <= 8; ++i)
                manager.colours.Add(new Color(i % 3 == 1 ? 1f : 0.2f, i % 3 == 2 ? 1f : 0.2f, i % 3 == 0 ? 1f : 0.2f, 1f));
            manager.baseMaterial = new Material(Engine.LoadedShader(DashShader));
            GameObject line = new GameObject("line prefab");
            line.transform.parent = screen.transform;
            Spline spline = Add<Spline>(line);
            spline.lineRenderer = line.AddComponent<LineRenderer>();
            GameObject dash = new GameObject("dash prefab");
            dash.transform.parent = screen.transform;
            dash.AddComponent<MeshFilter>();
            dash.AddComponent<MeshRenderer>();
            spline.dashPrefab = Prefab("dash", dash);
            manager.splinePrefab = Prefab("line", line);
            return manager;
        }

        // A movie of `count` frames shot from pictures, the last one selected.
        protected int MovieWithShotFrames(int count)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            int movieId = movies.SelectedMovieId;
            for (int i = 0; i < count; ++i)
            {
                Texture2D picture = Picture(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight, i);
                bool done = false;
                movies.CreateFrame(movieId, picture, frame => done = true, false);
                RunUntil(() => done, "frame " + i + " is created");
                Object.DestroyImmediate(picture);
            }
            List<int> ids = movies.SelectedMovie.FrameIdList;
            frames.SelectFrame(ids[ids.Count - 1]);
            return movieId;
        }
    }

    // The app's audio manager in tests: remembers the names of the sounds played.
    public class RecordingAudio : StandInAudioManager
    {
        public readonly List<string> Played = new List<string>();
        GameObject holder;

        public static RecordingAudio Start()
        {
            GameObject holder = new GameObject("audio");
            RecordingAudio audio = (RecordingAudio)Engine.AddScriptComponent(holder, typeof(RecordingAudio));
            audio.holder = holder;
            return audio;
        }

        public void Stop() { Object.DestroyImmediate(holder); }

        public override IAudioObject PlaySound(string name, float volume, float delay, float startTime)
        {
            Played.Add(name);
            return null;
        }
    }
}
