using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using AppEdit;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEditTests
{
    // The project's managers and the two effect controllers over a data folder of the test's own,
    // on the headless OpenGL ES device with the movie frame's shaders; coroutines run frame by
    // frame on the host's manual clock.
    public abstract class EditFixture
    {
        protected string folder;
        GameObject host;
        protected readonly List<Object> made = new List<Object>();
        protected ProjectManager projects;
        protected MovieManager movies;
        protected FrameManager frames;
        protected AdjustEffectController adjust;
        protected FilterEffectController filters;
        SettingsManager settings;
        SaveManager saves;

        [TestFixtureSetUp]
        public void StartGraphics()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Assert.AreEqual("", Engine.LoadShaders("Shaders"));
        }

        [SetUp]
        public void StartManagers()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-edit-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            Engine.SetFreeDiskSpace(1L << 40);
            Engine.ClearResources();
            foreach (Type type in new[] { typeof(UIPanel), typeof(UITexture), typeof(UIWidget), typeof(AdjustEffectController), typeof(FilterEffectController) })
                Engine.EnsureScriptAsset(type);
            host = Engine.CreateGameObject("managers");
            ProfileManager profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
            profiles.SetFolders(folder);
            profiles.LoadOwnFile();
            saves = Add<SaveManager>(host);
            settings = Add<SettingsManager>(host);
            projects = Add<ProjectManager>(host);
            movies = Add<MovieManager>(host);
            frames = Add<FrameManager>(host);
            adjust = Add<AdjustEffectController>(host);
            filters = Add<FilterEffectController>(host);
        }

        [TearDown]
        public void StopManagers()
        {
            ReleaseDrawCalls();
            foreach (Object thing in made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            made.Clear();
            foreach (Object manager in new Object[] { filters, adjust, frames, movies, projects, settings, saves })
                if (manager != null)
                    Object.DestroyImmediate(manager);
            Engine.DestroyImmediate(host.GetInstanceID());
            Engine.ClearResources();
            Engine.ForgetCurrentPass();
            Engine.UseDocumentsDiskSpace();
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        // The panels' batches outlive their panels: a later frame would draw them.
        static void ReleaseDrawCalls()
        {
            List<UIDrawCall> calls = new List<UIDrawCall>();
            foreach (UIDrawCall dc in UIDrawCall.activeList)
                calls.Add(dc);
            foreach (UIDrawCall dc in UIDrawCall.inactiveList)
                calls.Add(dc);
            UIDrawCall.ReleaseAll();
            foreach (UIDrawCall dc in calls)
                if (dc != null)
                    Engine.DestroyImmediate(dc.gameObject.GetInstanceID());
        }

        protected static T Add<T>(GameObject gameObject) where T : Component { return (T)Engine.AddScriptComponent(gameObject, typeof(T)); }

        protected GameObject Make(string name, GameObject parent = null)
        {
            GameObject gameObject = new GameObject(name);
            if (parent != null)
                Engine.SetParentOfGameObject(gameObject, parent);
            else
                made.Add(gameObject);
            return gameObject;
        }

        protected T Keep<T>(T thing) where T : Object
        {
            made.Add(thing);
            return thing;
        }

        // The panels lay their widgets out once per frame count: a frame steps the clock too.
        protected static void Frames(int count)
        {
            for (int i = 0; i < count; i++)
            {
                Engine.StepTimeFrames(1, 0.1f);
                Engine.RunScriptFrames(1, 0.1f);
                Engine.EndInputFrame();
            }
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

        protected static void RunUntil(Func<bool> condition, string what)
        {
            Assert.IsTrue(Engine.FramesUntil(condition, () => Frames(1)), what);
        }

        // A picture of smooth colour ramps in both directions, every channel between 16 and 240.
        protected Texture2D Ramps(int width, int height)
        {
            Texture2D texture = Keep(new Texture2D(width, height, TextureFormat.RGBA32, false));
            texture.filterMode = FilterMode.Point;
            texture.SetPixels32(RampPixels(width, height));
            texture.Apply();
            return texture;
        }

        protected static Color32[] RampPixels(int width, int height)
        {
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[y * width + x] = new Color32((byte)(16 + x * 224 / (width - 1)), (byte)(16 + y * 224 / (height - 1)), (byte)(240 - (x + y) * 224 / (width + height - 2)), 255);
            return pixels;
        }

        // A texture widget of the picture's size in a panel of its own.
        protected UITexture View(GameObject root, string name, Texture2D picture, Material material, int depth)
        {
            UITexture view = Add<UITexture>(Make(name, root));
            view.material = material;
            view.mainTexture = picture;
            view.depth = depth;
            view.SetDimensions(picture.width, picture.height);
            return view;
        }

        protected GameObject PanelRoot(string name)
        {
            GameObject root = Make(name);
            Add<UIPanel>(root);
            return root;
        }

        // The frame a camera in front of the root sees, width x height pixels of unitsPerPixel
        // each (one unit a pixel unless the widgets stand under a scaled root).
        protected static Color32[] Render(GameObject root, int width, int height, float unitsPerPixel = 1f)
        {
            GameObject eye = new GameObject("eye");
            Camera camera = eye.AddComponent<Camera>();
            camera.transform.position = root.transform.position + new Vector3(0f, 0f, -10f);
            camera.orthographic = true;
            camera.orthographicSize = height / 2f * unitsPerPixel;
            camera.aspect = (float)width / height;
            camera.nearClipPlane = 0.1f;
            camera.farClipPlane = 100f;
            camera.cullingMask = -1;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            UIPanel panel = root.GetComponent<UIPanel>();
            if (panel != null)
                panel.RebuildAllDrawCalls();
            Frames(1);
            Color32[] pixels = Engine.RenderAndReadBack(camera, width, height);
            Object.DestroyImmediate(eye);
            return pixels;
        }

        // Widgets as a screen dressed them (texture and material), copied into a panel of their
        // own and drawn at the given size. The test camera draws only what lies about the origin,
        // where the screen lies too: it is put away first.
        protected Color32[] RenderCopy(GameObject screen, int width, int height, params UITexture[] layers)
        {
            Engine.ActivateGameObject(screen, false);
            GameObject root = PanelRoot("copy");
            for (int depth = 0; depth < layers.Length; ++depth)
                if (layers[depth] != null && layers[depth].mainTexture != null)
                    View(root, layers[depth].name, (Texture2D)layers[depth].mainTexture, layers[depth].material, depth).SetDimensions(width, height);
            Color32[] drawn = Render(root, width, height);
            Object.DestroyImmediate(root);
            return drawn;
        }

        // "" when they match; on a mismatch the frame is written as actual-<golden> in the
        // temporary folder.
        protected static string CompareWithGolden(Color32[] pixels, int width, int height, string golden, int tolerance = 2)
        {
            string result = Engine.CompareWithGolden(pixels, width, height, golden, tolerance);
            if (result != "")
                Engine.WritePixelsPNG(pixels, width, height, Path.Combine(Path.GetTempPath(), "actual-" + golden));
            return result;
        }

        protected static int LargestDifference(Color32[] a, Color32[] b)
        {
            Assert.AreEqual(a.Length, b.Length);
            int largest = 0;
            for (int i = 0; i < a.Length; ++i)
                largest = Math.Max(largest, Math.Max(Math.Max(Math.Abs(a[i].r - b[i].r), Math.Abs(a[i].g - b[i].g)), Math.Abs(a[i].b - b[i].b)));
            return largest;
        }
    }
}
