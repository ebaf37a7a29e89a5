using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using AppExport;
using AppMovie;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppExportTests
{
    // The text fields, filters and adjustments the export asks for, as lines of text.
    public class RecordingFrameLook : IFrameLook
    {
        public readonly List<string> Calls = new List<string>();

        public void ClearAllTextFields() { Calls.Add("clear"); }
        public void LoadFrameTextFields(int frameId, GameObject parent) { Calls.Add("texts " + frameId); }
        public void RefreshAll() { Calls.Add("refresh"); }
        public void ApplyFilter(int filterId, UITexture filterTexture, UITexture filterOverlayTexture) { Calls.Add("filter " + filterId); }

        public void SetAdjustments(Material material, float brightness, float contrast, float hue, float saturation)
        {
            Calls.Add(string.Format(System.Globalization.CultureInfo.InvariantCulture, "adjust {0} {1} {2} {3}", brightness, contrast, hue, saturation));
        }

        public void Reset() { Calls.Add("reset"); }
    }

    // The whole export road over the project's managers in a data folder of the test's own: the
    // encoder over a recording plug-in, the export manager with a camera rendering into a target
    // of `TargetWidth` x `TargetHeight`, coroutines run one displayed frame at a time.
    public abstract class ExportRoadFixture
    {
        protected virtual int TargetWidth { get { return 64; } }
        protected virtual int TargetHeight { get { return 40; } }

        protected string folder;
        GameObject managers, scene;
        protected ProjectManager projects;
        protected MovieManager movies;
        protected FrameManager frames;
        protected ZELAudioManager audio;
        protected AvFoundationManager encoder;
        protected AVFVideoEncodingManager exporter;
        protected RecordingPlugin plugin;
        protected RecordingFrameLook look;
        protected readonly List<float> progress = new List<float>();
        protected readonly List<string> logs = new List<string>();
        protected RenderTexture target;
        protected Camera camera;
        readonly List<Object> made = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevices()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            foreach (Type type in new[] { typeof(UITexture), typeof(UILabel), typeof(UIPanel), typeof(UIWidget) })
                Engine.EnsureScriptAsset(type);
        }

        [SetUp]
        public void StartManagers()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-export-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            Engine.SetFreeDiskSpace(1L << 40);
            Engine.EnsureApplicationManagers();
            Assert.IsTrue(Engine.StartAudio(48000, 480));
            managers = Engine.CreateGameObject("managers");
            ProfileManager profiles = Add<ProfileManager>(managers);
            profiles.SetFolders(folder);
            profiles.LoadOwnFile();
            Add<SaveManager>(managers);
            Add<SettingsManager>(managers);
            projects = Add<ProjectManager>(managers);
            movies = Add<MovieManager>(managers);
            frames = Add<FrameManager>(managers);
            Add<CustomSoundManager>(managers);
            audio = Add<ZELAudioManager>(managers);
            progress.Clear();
            logs.Clear();
        }

        // The render screen's part: both encoding components, the encoder first, and the frame
        // scene they capture.
        protected void StartExporter() { StartExporter(null); }

        // Over `chosen` instead of a recorder, when given.
        protected void StartExporter(IVideoEncodingPlugin chosen)
        {
            scene = Engine.CreateGameObject("render screen");
            encoder = Add<AvFoundationManager>(scene);
            if (chosen == null)
                chosen = plugin = new RecordingPlugin { WritesVideo = true, WritesMixed = true };
            encoder.plugin = chosen;
            target = Made(new RenderTexture(TargetWidth, TargetHeight, 24));
            GameObject cameraObject = Child("render camera");
            camera = cameraObject.AddComponent<Camera>();
            camera.targetTexture = target;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.2f, 0.4f, 0.6f, 1f);
            exporter = Add<AVFVideoEncodingManager>(scene);
            look = new RecordingFrameLook();
            if (RecordsLook)
                exporter.frameLook = look;
            exporter.renderTexture = target;
            exporter.renderCamera = camera;
            GameObject frameScene = FrameScene(Child("frame scene"));
            exporter.pictureTexture = Add<UITexture>(Child(frameScene, "picture"));
            exporter.filterTexture = Add<UITexture>(Child(frameScene, "filter"));
            exporter.filterOverlayTexture = Add<UITexture>(Child(frameScene, "filter overlay"));
            exporter.creditsHeaderLabel = Add<UILabel>(Child(frameScene, "credits header"));
            exporter.creditsBodyLabel = Add<UILabel>(Child(frameScene, "credits body"));
            exporter.textFieldParent = Child(frameScene, "text fields");
            DressFrameScene();
            exporter.onProgress += (p, log) => { progress.Add(p); logs.Add(log); };
            Engine.RunScriptFrames(1, 1 / 60f);
        }

        GameObject Child(string name) { return Child(scene, name); }

        // The render screen goes, as a screen change destroys it: both encoding components with it.
        protected void LeaveRenderScreen()
        {
            Engine.DestroyImmediate(scene.GetInstanceID());
            scene = null;
        }

        protected static GameObject Child(GameObject parent, string name)
        {
            GameObject child = new GameObject(name);
            Engine.SetParentOfGameObject(child, parent);
            return child;
        }

        // Whether the export dresses frames through `look`; otherwise it chooses its own look
        // when it starts.
        protected virtual bool RecordsLook { get { return true; } }

        // What the frame scene's root holds before its widgets are added: nothing drawn here.
        protected virtual GameObject FrameScene(GameObject root) { return root; }

        // Sets the frame scene's widgets up once the exporter holds them.
        protected virtual void DressFrameScene() { }

        [TearDown]
        public void StopManagers()
        {
            Engine.ClearDelayedCalls();
            if (scene != null)
                Engine.DestroyImmediate(scene.GetInstanceID());
            scene = null;
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
            Engine.DestroyImmediate(managers.GetInstanceID());
            Engine.UseDocumentsDiskSpace();
            Engine.StopAudio();
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        protected static T Add<T>(GameObject holder) where T : Component { return (T)Engine.AddScriptComponent(holder, typeof(T)); }

        protected T Made<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        protected static void RunUntil(Func<bool> condition, string what)
        {
            Assert.IsTrue(Engine.FramesUntil(condition, () => Engine.RunScriptFrames(1, 1 / 60f)), what);
        }

        protected void Run(IEnumerator routine)
        {
            bool done = false;
            movies.StartCoroutine(Finishing(routine, () => done = true));
            RunUntil(() => done, "the routine ends");
        }

        static IEnumerator Finishing(IEnumerator routine, Action done)
        {
            yield return routine;
            done();
        }

        // A movie of packaged-picture frames lasting `durations` video frames each.
        protected MovieSave MovieOf(params int[] durations)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            int movieId = movies.SelectedMovieId;
            for (int i = 0; i < durations.Length; ++i)
            {
                int duration = durations[i];
                Run(InCoroutine(() => movies.CreateFrame(movieId, "Frames/" + i, f => { f.Duration = duration; frames.Save(f); }, false, null)));
            }
            MovieSave movie = movies.LoadMovieById(movieId);
            movie.Framerate = 15;
            movies.Save(movie, false);
            return movie;
        }

        static IEnumerator InCoroutine(Func<Coroutine> start)
        {
            yield return start();
        }

        // A custom sound of `seconds` at a constant level, for a frame's AudioPath.
        protected string Sound(float seconds, float level)
        {
            int count = (int)Math.Round(seconds * 44100);
            float[] data = new float[count * 2];
            for (int i = 0; i < data.Length; ++i)
                data[i] = level;
            AudioClip clip = AudioClip.Create("sound", count, 2, 44100, false);
            Assert.IsTrue(clip.SetData(data, 0));
            int id = projects.Project.NextCustomSoundId;
            projects.CreateCustomSound("sound", clip);
            return id.ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        protected void GiveSound(int frameId, string soundPath)
        {
            FrameSave frame = frames.LoadFrameById(frameId);
            frame.AudioType = EAudioType.CustomSound;
            frame.AudioPath = soundPath;
            frames.Save(frame);
        }

        // Starts the export and runs it until the bar ends, either way. The plug-in's stages run
        // on a worker for as long as they take: between displayed frames the test waits a
        // moment; the bound only keeps a hung export from hanging the suite.
        protected void Export(MovieSave movie)
        {
            Func<bool> ended = () => progress.Count > 0 && (progress[progress.Count - 1] >= 1f || progress[progress.Count - 1] < 0f) && !exporter.isEncoding;
            ExportUntil(movie, ended, "the export ends");
        }

        // Starts the export and runs it until `until` holds, as Export runs it.
        protected void ExportUntil(MovieSave movie, Func<bool> until, string what)
        {
            exporter.EncodeVideo(movie);
            System.Diagnostics.Stopwatch bound = System.Diagnostics.Stopwatch.StartNew();
            while (!until() && bound.Elapsed.TotalMinutes < 5)
            {
                // The frame count widgets refresh by advances with the time frames.
                Engine.StepTimeFrames(1, 1 / 60f);
                Engine.RunScriptFrames(1, 1 / 60f);
                System.Threading.Thread.Sleep(1);
            }
            Assert.IsTrue(until(), what + "; it stands at " + (progress.Count > 0 ? progress[progress.Count - 1].ToString(System.Globalization.CultureInfo.InvariantCulture) : "nothing"));
        }

        protected int CallCount(string prefix) { return plugin.Calls.FindAll(c => c.StartsWith(prefix)).Count; }
    }

    // The road with its frame drawn: the picture fills the panel, seen from in front by the
    // render camera, one unit a pixel.
    public abstract class DrawnExportFixture : ExportRoadFixture
    {
        protected override GameObject FrameScene(GameObject root)
        {
            Add<UIPanel>(root);
            camera.orthographic = true;
            camera.orthographicSize = TargetHeight / 2;
            camera.nearClipPlane = 0.1f;
            camera.farClipPlane = 100f;
            camera.cullingMask = -1;
            camera.transform.position = new Vector3(0f, 0f, -10f);
            return root;
        }

        protected override void DressFrameScene()
        {
            exporter.pictureTexture.SetDimensions(TargetWidth, TargetHeight);
            exporter.framePanel = exporter.pictureTexture.transform.parent.GetComponent<UIPanel>();
        }
    }
}
