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
    // The sounds demo (its test in Tools/SceneRuns). Once the managers have launched, without a movie: makes one
    // of two built-in frames, selects frame 2 and shows the recording screen, where the touch
    // script records, listens, types a title and presses Done; then, through the selection
    // screens, the kept sound is previewed in the recordings list and becomes frame 2's, a
    // franchise sound is previewed and the first franchise loop is picked as the movie's music
    // and heard. With the movie a first run saved: reads frame 2's sound back. Every line starts
    // "SoundsDemo:".
    public class SoundsDemo : RezuZarozuzer
    {
#pragma warning disable 618
        public ManagerLauncher launcher;
#pragma warning restore 618
        public RData recordMenu;
        public string previewSound = "Car Horn";
        public string music = "Sunny Parade";

        static readonly string[] BuiltInFrames = { "BuiltInImages/Meadow", "BuiltInImages/Night" };
        // How long each selection screen stays, its preview playing.
        const float ScreenSeconds = 2.5f;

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
            double recordingStart = 0;
            while (projects.GetCustomSoundCount() == 0)
            {
                if (menu == null)
                    menu = FindObjectOfType<RecordSoundMenu>();
                if (menu != null && menu.Recorder != null && (menu.Recorder.RecordState != lastRecord || menu.Recorder.ListenState != lastListen))
                {
                    bool stopped = lastRecord == 1 && menu.Recorder.RecordState == 2;
                    lastRecord = menu.Recorder.RecordState;
                    lastListen = menu.Recorder.ListenState;
                    Log("record state " + lastRecord + ", listen state " + lastListen + ", " + menu.ProgressLabel.text + " at frame " + Time.frameCount);
                    // The game's clock and the mix's: a recording's length on the one is its
                    // length on the other.
                    if (lastRecord == 1)
                        recordingStart = AudioSettings.dspTime;
                    else if (stopped)
                        Log("recorded " + Seconds(menu.Recorder.RecordedLength) + " s of game time over " + Seconds(AudioSettings.dspTime - recordingStart) + " s of mix");
                }
                yield return null;
            }
            int soundId = projects.GetCustomSoundIdList()[0];
            CustomSoundSave kept = CustomSoundManager.Instance.LoadSoundById(soundId);
            Log("kept sound " + soundId + " \"" + projects.GetCustomSoundTitle(soundId) + "\" in " + CustomSoundManager.GetFilePath(soundId) + ": " +
                Seconds(kept.Data.Length / (double)(kept.ChannelCount * kept.SampleRate)) + " s");

            // The recording screen's Done leads to the add-sound screen; from there the user's
            // recordings: the kept one is listed, previewed and given to frame 2.
            AddSoundMenu addSound = null;
            while ((addSound = FindObjectOfType<AddSoundMenu>()) == null)
                yield return null;
            addSound.OnMySoundsClicked();
            MySoundsMenu mySounds = null;
            while ((mySounds = FindObjectOfType<MySoundsMenu>()) == null || !mySounds.SoundScrollList.IsInited)
                yield return null;
            Log("my sounds list " + string.Join(", ", mySounds.SoundList.ConvertAll(entry => "\"" + entry.Name + "\"").ToArray()) + " at frame " + Time.frameCount);
            mySounds.SoundScrollList.SetSelectedIndex(0);
            CustomSoundScrollListContent recording = View<CustomSoundScrollListContent>(mySounds.SoundScrollList, 0);
            recording.OnPreviewClicked();
            Log("previewing my sound: " + (CustomSoundScrollListContent.CurrentPlayingId == soundId ? "playing" : "not playing") + " at frame " + Time.frameCount);
            // Past the saving animation of the kept sound, so that the list shows alone.
            yield return new WaitForSeconds(ScreenSeconds);
            recording.OnPreviewClicked();
            yield return MySoundsMenu.ApplySelection(mySounds.SelectedEntry);
            FrameSave frame = FrameManager.Instance.LoadFrameById(frameId);
            Log("frame 2 (id " + frameId + ") plays custom sound " + frame.AudioPath + " (type " + frame.AudioType + ") at frame " + Time.frameCount);

            // The franchise sounds: the tab of all sounds lists them; one is previewed.
            SoundMenus.ChangeScreen(EScreen.QUARROW_SOUNDS_MENU);
            QuarrowSoundsMenu franchise = null;
            while ((franchise = FindObjectOfType<QuarrowSoundsMenu>()) == null || !franchise.SoundScrollList.IsInited)
                yield return null;
            int sound = franchise.SoundList.FindIndex(entry => entry.Text == previewSound);
            Log("franchise sounds: " + franchise.CategoryList.Count + " tabs, " + franchise.SoundList.Count + " sounds in the first at frame " + Time.frameCount);
            SoundScrollListContent previewed = sound >= 0 ? View<SoundScrollListContent>(franchise.SoundScrollList, sound) : null;
            if (previewed != null)
            {
                franchise.SoundScrollList.SetSelectedIndex(sound);
                previewed.OnPreviewClicked();
            }
            Log("previewing \"" + previewSound + "\": " + (SoundScrollListContent.CurrentAudioObject != null ? "playing" : "not found") + " at frame " + Time.frameCount);
            yield return new WaitForSeconds(ScreenSeconds);

            // The music: the first loop is chosen, given to the movie and heard.
            SoundMenus.ChangeScreen(EScreen.SELECT_MUSIC_MENU);
            SelectMusicMenu musicMenu = null;
            while ((musicMenu = FindObjectOfType<SelectMusicMenu>()) == null || !musicMenu.MusicScrollList.IsInited)
                yield return null;
            int loop = musicMenu.MusicList.FindIndex(entry => entry.Text == music);
            SoundScrollListContent chosen = loop >= 0 ? View<SoundScrollListContent>(musicMenu.MusicScrollList, loop) : null;
            if (chosen != null)
            {
                musicMenu.MusicScrollList.SetSelectedIndex(loop);
                chosen.OnPreviewClicked();
            }
            SelectMusicMenu.ApplySelection(musicMenu.SelectedMusicName);
            MovieSave picked = movies.LoadMovieById(movieId);
            Log("music \"" + picked.MusicPath + "\" (type " + picked.MusicType + ") picked, " + (SoundScrollListContent.CurrentAudioObject != null ? "playing" : "not found") + " at frame " + Time.frameCount);
            yield return new WaitForSeconds(ScreenSeconds);

            // The project keeps both choices.
            movies.Save(picked, true);
            FrameManager.Instance.SaveUnsavedModifications();
            Log("movie saved at frame " + Time.frameCount);
        }

        // The view a list shows for its entry `index`, or null outside its window.
        static T View<T>(UIScrollList list, int index) where T : ScrollableRenderer
        {
            return index >= 0 && index < list.Children.Count ? list.Children[index].Renderer as T : null;
        }

        static string Seconds(double seconds) { return seconds.ToString("0.00", CultureInfo.InvariantCulture); }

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
