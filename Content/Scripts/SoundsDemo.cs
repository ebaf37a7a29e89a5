using System.Collections;
using System.Globalization;
using AppMovie;
using AppSound;
using AppUI;
using AudioKit;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // The sounds demo of `make run`. Once the managers have launched, without a movie: makes one
    // of two built-in frames, selects frame 2 and shows the recording screen, where the touch
    // script records, listens, types a title and presses Done; the kept sound becomes frame 2's,
    // then a franchise sound is previewed and the first franchise loop is picked as the movie's
    // music and played. With the movie a first run saved: reads frame 2's sound back. Every line
    // starts "SoundsDemo:".
    public class SoundsDemo : RezuZarozuzer
    {
#pragma warning disable 618
        public ManagerLauncher launcher;
#pragma warning restore 618
        public RData recordMenu;
        public string previewSound = "Car Horn";
        public string music = "Sunny Parade";

        static readonly string[] BuiltInFrames = { "BuiltInImages/Meadow", "BuiltInImages/Night" };

        IEnumerator Start()
        {
            while (launcher == null || !launcher.IsInit || ScreenManager.Instance == null)
                yield return null;
            ProjectManager projects = ProjectManager.Instance;
            if (projects.GetMovieCount() > 0)
                yield return StartCoroutine(ReadBack(projects.GetMovieIdList()[0]));
            else
                yield return StartCoroutine(RecordAndPick(projects));
            Log("done at frame " + Time.frameCount);
        }

        IEnumerator RecordAndPick(ProjectManager projects)
        {
            MovieManager movies = MovieManager.Instance;
            projects.CreateMovie("Sound Check", "Zoe", 0, 0);
            int movieId = movies.SelectedMovieId;
            foreach (string path in BuiltInFrames)
                yield return movies.CreateFrame(movieId, path, null, false, null);
            int frameId = movies.GetFrameIdList(movieId)[1];
            FrameManager.Instance.SelectFrame(frameId);
            yield return ScreenManager.Instance.ChangeScreenWithoutTransition(recordMenu);
            Log("recording screen shown for frame 2 (id " + frameId + "), microphone status " + MicrophoneInfo.MicrophoneStatus());
            RecordSoundMenu menu = null;
            int lastRecord = -1, lastListen = -1;
            while (projects.GetCustomSoundCount() == 0)
            {
                if (menu == null)
                    menu = FindObjectOfType<RecordSoundMenu>();
                if (menu != null && menu.Recorder != null && (menu.Recorder.RecordState != lastRecord || menu.Recorder.ListenState != lastListen))
                {
                    lastRecord = menu.Recorder.RecordState;
                    lastListen = menu.Recorder.ListenState;
                    Log("record state " + lastRecord + ", listen state " + lastListen + ", " + menu.ProgressLabel.text + " at frame " + Time.frameCount);
                }
                yield return null;
            }
            int soundId = projects.GetCustomSoundIdList()[0];
            Log("kept sound " + soundId + " \"" + projects.GetCustomSoundTitle(soundId) + "\" in " + CustomSoundManager.GetFilePath(soundId));
            yield return movies.ChangeFrameSound(movieId, frameId, EAudioType.CustomSound, soundId.ToString(CultureInfo.InvariantCulture));
            movies.Save(movies.LoadMovieById(movieId), true);
            FrameManager.Instance.SaveUnsavedModifications();
            Log("frame 2 (id " + frameId + ") plays custom sound " + soundId);

            bool loaded = false;
            SoundMenus.LoadBank(ESound.FranchiseSounds, bank => loaded = true);
            while (!loaded)
                yield return null;
            // The scene has no listener (headless, one would only attenuate the recording's
            // playback): the kit's sounds are placed at the origin instead of before a listener.
            AudioToolkitManager kit = (AudioToolkitManager)AudioManager.Instance;
            IAudioObject preview = kit.PlaySound(previewSound, Vector3.zero, null, 1f, 0f, 0f);
            Log("previewing \"" + previewSound + "\": " + (preview != null ? "playing" : "not found") + " at frame " + Time.frameCount);
            yield return new WaitForSeconds(1f);
            SoundMenus.ReleaseBank(ESound.FranchiseSounds);

            loaded = false;
            SoundMenus.LoadBank(ESound.FranchiseMusic, bank => loaded = true);
            while (!loaded)
                yield return null;
            movies.AddQuarrowMusic(movieId, music);
            movies.Save(movies.LoadMovieById(movieId), true);
            MovieSave saved = movies.LoadMovieById(movieId);
            AudioObject playing = kit.PlayMusic(music, Vector3.zero, null, 1f, 0f, 0f);
            Log("music \"" + saved.MusicPath + "\" (type " + saved.MusicType + ") picked, " + (playing != null ? "playing" : "not found") + " at frame " + Time.frameCount);
        }

        IEnumerator ReadBack(int movieId)
        {
            MovieManager movies = MovieManager.Instance;
            movies.SelectMovie(movieId);
            MovieSave movie = movies.LoadMovieById(movieId);
            if (movie == null)
            {
                Log("movie " + movieId + " could not be read back");
                yield break;
            }
            Log("read back movie " + movieId + " with music \"" + movie.MusicPath + "\"");
            foreach (int frameId in movie.FrameIdList)
            {
                FrameSave frame = FrameManager.Instance.LoadFrameById(frameId);
                if (frame == null || frame.AudioType == EAudioType.None)
                    continue;
                yield return StartCoroutine(ZELAudioManager.Instance.LoadAudioInfo(frame.AudioType, frame.AudioPath));
                RawSoundInfo sound = ZELAudioManager.Instance.LoadedAudio;
                float seconds = sound.RawDataSize / (float)(sound.ChannelCount * sound.SampleRate);
                Log("frame " + (movie.FrameIdList.IndexOf(frameId) + 1) + " (id " + frameId + ") custom sound " + frame.AudioPath + " read back: " + seconds.ToString("0.0", CultureInfo.InvariantCulture) + " s, " +
                    sound.ChannelCount + " channel(s) at " + sound.SampleRate + " Hz");
            }
        }

        static void Log(string text) { VuzerAroved.Debug.Log("SoundsDemo: " + text); }
    }
}
