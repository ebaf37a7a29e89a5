using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using AppEdit;
using AppMovie;
using AppNative;
using AppSound;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Opens the movie editor over the movie a capture run left in the documents folder, once the
    // managers have launched: first it logs the movie as read from its files (frame order, filter,
    // each frame's duration, brightness, picture and text cards), so that a second run over the
    // same folder shows what the first one saved. A movie without a frame sound gets one first:
    // its last frame plays a kept recording of a `toneHz` tone, and every frame lasts
    // `frameDuration` video frames, so that the preview's mix shows the tone at its frame. It logs
    // the picker's answers and when the preview plays and shows each frame, on the mix's clock;
    // the screen manager names each screen the touch script reaches. Every line starts "EditDemo:".
    public class EditDemo : RezuZarozuzer
    {
#pragma warning disable 618
        public ManagerLauncher launcher;
#pragma warning restore 618
        public int movieId;
        public float toneHz = 1200f;
        public float toneSeconds = 0.4f;
        public int frameDuration = 15;

        IEnumerator Start()
        {
            yield return StartCoroutine(CaptureDemo.Launched(launcher));
            MovieManager movies = MovieManager.Instance;
            movies.SelectMovie(movieId);
            MovieSave movie = movies.SelectedMovieId == movieId ? movies.LoadMovieById(movieId) : null;
            if (movie == null)
            {
                Log("movie " + movieId + " could not be read");
                Application.Quit();
                yield break;
            }
            LogMovie("read back", movie);
            if (!HasFrameSound(movie))
                GiveTheLastFrameATone(movie);
            if (NativeInteractionManager.IsInstantiated)
                NativeInteractionManager.Instance.ImagePicked += path => Log("the picker answered " + (string.IsNullOrEmpty(path) ? "no picture" : path) + " at frame " + Time.frameCount);
            yield return ScreenManager.Instance.ChangeScreenWithoutTransition(EScreen.EDIT_MOVIE_MENU.ToRData());
            Log("edit movie screen shown at frame " + Time.frameCount);
            // The preview: when it plays and when each frame begins, on the mix's clock, so that
            // the mix can be searched for the frame's sound where its frame begins.
            bool playing = false;
            int shown = -1;
            while (true)
            {
                QuickPreviewMenu preview = FindObjectOfType<QuickPreviewMenu>();
                bool now = preview != null && preview.IsPlaying && !preview.IsPaused;
                if (now != playing)
                {
                    playing = now;
                    shown = -1;
                    Log("the preview " + (now ? "plays" : "stops") + " at frame " + Time.frameCount + ", " + Seconds(AudioSettings.dspTime) + " s into the mix");
                }
                if (now && preview.CurrentFrameIndex != shown)
                {
                    shown = preview.CurrentFrameIndex;
                    FrameSave frame = preview.CurrentFrame;
                    Log("the preview shows frame " + shown + (frame == null ? "" : " (id " + frame.Id + (frame.AudioType != RecordChecks.NoAudio ? ", sound " + frame.AudioPath : "") + ")") +
                        " from " + Seconds(AudioSettings.dspTime) + " s into the mix");
                }
                yield return null;
            }
        }

        static string Seconds(double seconds) { return seconds.ToString("0.000", CultureInfo.InvariantCulture); }

        static bool HasFrameSound(MovieSave movie)
        {
            foreach (int id in movie.FrameIdList)
            {
                FrameSave frame = FrameManager.Instance.LoadFrameById(id);
                if (frame != null && frame.AudioType == EAudioType.CustomSound)
                    return true;
            }
            return false;
        }

        void GiveTheLastFrameATone(MovieSave movie)
        {
            const int rate = 44100;
            int count = (int)(toneSeconds * rate);
            float[] data = new float[count];
            for (int i = 0; i < count; ++i)
                data[i] = 0.5f * Mathf.Sin(2f * Mathf.PI * toneHz * i / rate);
            AudioClip clip = AudioClip.Create("tone", count, 1, rate, false);
            clip.SetData(data, 0);
            ProjectManager projects = ProjectManager.Instance;
            int soundId = projects.Project.NextCustomSoundId;
            projects.CreateCustomSound("Tone", clip);
            FrameManager frames = FrameManager.Instance;
            int last = movie.FrameIdList[movie.FrameIdList.Count - 1];
            foreach (int id in movie.FrameIdList)
                frames.ChangeFrameDuration(id, frameDuration, false);
            frames.ChangeFrameSound(last, EAudioType.CustomSound, soundId.ToString(CultureInfo.InvariantCulture));
            MovieManager.UpdateFrameCount(movie.Id);
            frames.SaveUnsavedModifications();
            MovieManager.Instance.Save(movie, true);
            Log("frame " + last + " plays sound " + soundId + " (" + toneHz.ToString(CultureInfo.InvariantCulture) + " Hz), every frame lasts " + frameDuration + " video frames");
        }

        static void LogMovie(string what, MovieSave movie)
        {
            List<string> frames = new List<string>();
            foreach (int id in movie.FrameIdList)
            {
                FrameSave frame = FrameManager.Instance.LoadFrameById(id);
                if (frame == null)
                {
                    frames.Add(id + " unreadable");
                    continue;
                }
                List<string> cards = frame.TextList.ConvertAll(text => "\"" + text.Text + "\" at (" + Number(text.PositionX) + ", " + Number(text.PositionY) + ") font " + text.Font + " colour " + text.FontColor);
                frames.Add(id + " (" + frame.Duration + " video frames, brightness " + Number(frame.Brightness) + (frame.IsImported ? ", imported" : "") +
                           (frame.AudioType != RecordChecks.NoAudio ? ", sound " + frame.AudioPath : "") + (cards.Count > 0 ? ", cards " + string.Join(", ", cards.ToArray()) : "") + ")");
            }
            Log(what + " movie " + movie.Id + " \"" + movie.Title + "\" at " + movie.Framerate + " fps, filter " + movie.Filter + ", frames " + string.Join("; ", frames.ToArray()));
        }

        static string Number(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

        static void Log(string text) { VuzerAroved.Debug.Log("EditDemo: " + text); }
    }
}
