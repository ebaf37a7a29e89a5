using System;
using System.Collections;
using System.IO;
using System.Linq;
using AppMovie;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppSoundTests
{
    // The project's managers and the two sound managers over a data folder of the test's own,
    // started in the launcher's order; coroutines run frame by frame on the host clock.
    public abstract class SoundManagerFixture
    {
        protected string folder;
        GameObject host;
        protected ProjectManager projects;
        protected MovieManager movies;
        protected FrameManager frames;
        protected SettingsManager settings;
        protected CustomSoundManager sounds;
        protected ZELAudioManager audio;
        SaveManager saves;

        [SetUp]
        public void StartManagers()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-sounds-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            Engine.SetFreeDiskSpace(1L << 40);
            Engine.EnsureApplicationManagers();
            TestMicrophone.Ensure();
            Assert.IsTrue(Engine.StartAudio(48000, 480));
            host = Engine.CreateGameObject("managers");
            ProfileManager profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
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
            sounds = Add<CustomSoundManager>();
            audio = Add<ZELAudioManager>();
        }

        void StopProjectManagers()
        {
            foreach (VuzerAroved.Object manager in new VuzerAroved.Object[] { audio, sounds, frames, movies, projects, settings, saves })
                if (manager != null)
                    VuzerAroved.Object.DestroyImmediate(manager);
        }

        protected T Add<T>() where T : Component { return (T)Engine.AddScriptComponent(host, typeof(T)); }

        // The messages of that type logged while `body` ran.
        protected static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        [TearDown]
        public void StopManagers()
        {
            StopProjectManagers();
            Engine.DestroyImmediate(host.GetInstanceID());
            Engine.UseDocumentsDiskSpace();
            Engine.StopAudio();
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        // Runs a routine on the audio manager to its end, one tenth of a second per frame.
        protected void Run(IEnumerator routine)
        {
            bool done = false;
            audio.StartCoroutine(Finishing(routine, () => done = true));
            Assert.IsTrue(Engine.FramesUntil(() => done, () => Engine.RunScriptFrames(1, 0.1f)), "the routine ends");
        }

        static IEnumerator Finishing(IEnumerator routine, Action done)
        {
            yield return routine;
            done();
        }

        // A mono clip of `seconds` of a constant level, then `silence` seconds of exact zeros.
        protected static AudioClip Recording(int rate, float seconds, float silence, float level)
        {
            int sound = (int)Math.Round(seconds * rate), total = sound + (int)Math.Round(silence * rate);
            float[] data = new float[total];
            for (int i = 0; i < sound; ++i)
                data[i] = level * (i % 2 == 0 ? 1 : -1);
            AudioClip clip = AudioClip.Create("recording", total, 1, rate, false);
            Assert.IsTrue(clip.SetData(data, 0));
            return clip;
        }

        protected int CreateSound(string title, AudioClip clip)
        {
            int id = projects.Project.NextCustomSoundId;
            projects.CreateCustomSound(title, clip);
            return id;
        }
    }
}
