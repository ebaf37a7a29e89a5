using System;
using System.Collections;
using System.IO;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppMovieTests
{
    // The project's managers over a data folder of the test's own, started in the launcher's
    // order; coroutines run frame by frame on the host clock.
    public abstract class ManagerFixture
    {
        protected string folder;
        GameObject host;
        protected ProfileManager profiles;
        protected SaveManager saves;
        protected ProjectManager projects;
        protected MovieManager movies;
        protected FrameManager frames;
        protected SettingsManager settings;

        [SetUp]
        public void StartManagers()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-movie-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            Engine.SetFreeDiskSpace(1L << 40);
            host = Engine.CreateGameObject("managers");
            profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
            profiles.SetFolders(folder);
            profiles.LoadOwnFile();
            StartProjectManagers();
        }

        // A second start over the same folder: what a later launch of the app finds.
        protected void RestartProjectManagers()
        {
            StopProjectManagers();
            StartProjectManagers();
        }

        void StartProjectManagers()
        {
            saves = Add<SaveManager>();
            settings = Add<SettingsManager>();
            projects = Add<ProjectManager>();
            movies = Add<MovieManager>();
            frames = Add<FrameManager>();
        }

        void StopProjectManagers()
        {
            foreach (VuzerAroved.Object manager in new VuzerAroved.Object[] { frames, movies, projects, settings, saves })
            {
                if (manager != null)
                    VuzerAroved.Object.DestroyImmediate(manager);
            }
        }

        T Add<T>() where T : Component { return (T)Engine.AddScriptComponent(host, typeof(T)); }

        [TearDown]
        public void StopManagers()
        {
            StopProjectManagers();
            Engine.DestroyImmediate(host.GetInstanceID());
            Engine.UseDocumentsDiskSpace();
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        // Runs a routine on the movie manager to its end, one tenth of a second per frame.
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
            Assert.IsTrue(Engine.FramesUntil(condition, () => Engine.RunScriptFrames(1, 0.1f)), what);
        }

        protected static Texture2D Picture(int width, int height, int seed)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGB24, false);
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    int across = x * 255 / width;
                    pixels[y * width + x] = new Color32((byte)(seed % 2 == 0 ? across : 255 - across), (byte)(y * 255 / height), (byte)((x + y) * 255 / (width + height)), 255);
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // A movie of the project with its frames made from built-in pictures.
        protected int MovieWithFrames(int count)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            int movieId = movies.SelectedMovieId;
            for (int i = 0; i < count; ++i)
                Run(InCoroutine(() => movies.CreateFrame(movieId, "Frames/" + i, null, false, null)));
            return movieId;
        }

        static IEnumerator InCoroutine(Func<Coroutine> start)
        {
            yield return start();
        }
    }
}
