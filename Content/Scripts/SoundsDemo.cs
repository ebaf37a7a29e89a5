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
    // franchise sound is previewed (each tab a touch script chooses meanwhile is logged) and the
    // first franchise loop is picked as the movie's music and heard. With the movie a first run saved: reads frame 2's sound back. Started with
    // SOUNDS_DEMO_RECORDINGS=N in its environment and without a movie: keeps N short recordings
    // ("Sound 01" ...) instead, gives frame 2 the first of them and opens the recordings' list for
    // it twice, for a touch script to choose among them; each choice, each visit and what the
    // frame plays once the list is left are logged. Every line starts "SoundsDemo:".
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
            int recordings = RecordingsAsked();
            if (projects.GetMovieCount() > 0)
                yield return StartCoroutine(ReadBack(projects.GetMovieIdList()[0]));
            else if (recordings > 0)
                yield return StartCoroutine(ChooseAmongRecordings(projects, recordings));
            else
                yield return StartCoroutine(RecordAndPick(projects));
            Log("done at frame " + Time.frameCount);
        }

        // The second frame of the movie MakeMovie made.
        int secondFrameId = -1;

        // A movie of the built-in frames, selected.
        IEnumerator MakeMovie(ProjectManager projects)
        {
            MovieManager movies = MovieManager.Instance;
            projects.CreateMovie("Sound Check", "Zoe", 0, 0);
            int movieId = movies.SelectedMovieId;
            foreach (string path in BuiltInFrames)
                yield return movies.CreateFrame(movieId, path, null, false, null);
            secondFrameId = movies.GetFrameIdList(movieId)[1];
        }

        IEnumerator RecordAndPick(ProjectManager projects)
        {
            MovieManager movies = MovieManager.Instance;
            yield return StartCoroutine(MakeMovie(projects));
            int movieId = movies.SelectedMovieId;
            int frameId = secondFrameId;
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
                    Log("record state " + lastRecord + ", listen state " + lastListen + ", " + menu.ProgressLabel.text + ", bar " +
                        (menu.ProgressBar != null ? menu.ProgressBar.value.ToString("0.00", CultureInfo.InvariantCulture) : "none") + ", icon \"" +
                        (menu.RecordIcon != null ? menu.RecordIcon.spriteName : "none") + "\" at frame " + Time.frameCount);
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
            // A touch script may step through the tabs meanwhile.
            QuarrowSoundsMenu shown = franchise;
            System.Action<int> tabChosen = index =>
            {
                ItemData tab = shown.CategoryList.Find(entry => entry.Index == index);
                Log("franchise tab \"" + (tab != null ? tab.Key : "none") + "\" chosen, " + shown.SoundList.Count + " sounds at frame " + Time.frameCount);
            };
            franchise.TabScrollList.SelectedIndexChanged += tabChosen;
            yield return new WaitForSeconds(ScreenSeconds);
            if (franchise != null)
                franchise.TabScrollList.SelectedIndexChanged -= tabChosen;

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

        const string RecordingsVariable = "SOUNDS_DEMO_RECORDINGS";
        const int Visits = 2;

        static int RecordingsAsked()
        {
            int count;
            string text = System.Environment.GetEnvironmentVariable(RecordingsVariable);
            return int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out count) && count > 0 && count <= 99 ? count : 0;
        }

        // The list opens as from the frame editor's sound button, on the sound the frame plays;
        // its Done gives the chosen one to the frame and leaves.
        IEnumerator ChooseAmongRecordings(ProjectManager projects, int count)
        {
            yield return StartCoroutine(MakeMovie(projects));
            int frameId = secondFrameId;
            int first = projects.Project.NextCustomSoundId;
            for (int i = 0; i < count; ++i)
                projects.CreateCustomSound(string.Format(CultureInfo.InvariantCulture, "Sound {0:00}", i + 1), ShortTone(440f + 40f * i));
            FrameManager frames = FrameManager.Instance;
            frames.ChangeFrameSound(frameId, EAudioType.CustomSound, first.ToString(CultureInfo.InvariantCulture));
            frames.SaveUnsavedModifications();
            frames.SelectFrame(frameId);
            Log(count + " recordings kept, frame 2 (id " + frameId + ") plays custom sound " + first + " at frame " + Time.frameCount);
            for (int visit = 1; visit <= Visits; ++visit)
            {
                SoundMenus.ChangeScreen(EScreen.MY_SOUNDS_MENU);
                MySoundsMenu menu = null;
                while ((menu = FindObjectOfType<MySoundsMenu>()) == null || !menu.SoundScrollList.IsInited)
                    yield return null;
                MySoundsMenu shown = menu;
                Log("my sounds visit " + visit + ": " + menu.SoundList.Count + " rows, " + Chosen(menu) + " chosen at frame " + Time.frameCount);
                System.Action<int> told = index => Log("my sounds visit " + visit + ": " + Chosen(shown) + " chosen at frame " + Time.frameCount);
                menu.SoundScrollList.SelectedIndexChanged += told;
                while (menu != null && menu.gameObject.activeInHierarchy)
                    yield return null;
                if (menu != null)
                    menu.SoundScrollList.SelectedIndexChanged -= told;
                // The frame's change may go on as a coroutine; a frame later it is stored.
                yield return null;
                FrameSave frame = frames.LoadFrameById(frameId);
                Log("my sounds visit " + visit + " left: frame 2 plays " + (frame == null ? "nothing readable" : "custom sound " + frame.AudioPath + " (type " + frame.AudioType + ")") +
                    " at frame " + Time.frameCount);
                while (FindObjectOfType<MySoundsMenu>() != null)
                    yield return null;
            }
        }

        static string Chosen(MySoundsMenu menu)
        {
            FileItemData entry = menu.SelectedEntry;
            return entry == null ? "nothing" : "\"" + entry.Name + "\" (row " + menu.SoundList.IndexOf(entry) + ", sound " + entry.Id + ")";
        }

        // A fifth of a second of a tone, as a recording.
        static AudioClip ShortTone(float hertz)
        {
            const int rate = 44100;
            int length = rate / 5;
            float[] data = new float[length];
            for (int i = 0; i < length; ++i)
                data[i] = 0.4f * Mathf.Sin(2f * Mathf.PI * hertz * i / rate);
            AudioClip clip = AudioClip.Create("tone", length, 1, rate, false);
            clip.SetData(data, 0);
            return clip;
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
