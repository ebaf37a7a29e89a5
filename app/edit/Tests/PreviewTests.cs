using System.Collections.Generic;
using System.Linq;
using App;
using AppEdit;
using AppMovie;
using AppSound;
using AudioKit;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEditTests
{
    [TestFixture]
    public class PreviewTests : ScreenFixture
    {
        int movieId;
        QuickPreviewMenu menu;
        CustomSoundManager recordings;

        [SetUp]
        public void MakeMovie()
        {
            foreach (System.Type type in new[] { typeof(QuickPreviewMenu), typeof(UISlider), typeof(CustomSoundManager) })
                Engine.EnsureScriptAsset(type);
            Assert.IsTrue(Engine.StartAudio(48000, 480));
            recordings = Add<CustomSoundManager>(Make("recordings"));
            projects.CreateMovie("Film", "Moi", 0, 0);
            movieId = movies.SelectedMovieId;
        }

        [TearDown]
        public void StopSound()
        {
            if (menu != null)
                Object.DestroyImmediate(menu.gameObject);
            Object.DestroyImmediate(recordings);
            Engine.StopAudio();
        }

        int Frame(int duration, int audioType = -1, string audioPath = "")
        {
            FrameSave created = null;
            Run(Wait(movies.CreateFrame(movieId, Ramps(32, 18), frame => created = frame, false)));
            created.Duration = duration;
            created.AudioType = audioType;
            created.AudioPath = audioPath;
            MovieManager.UpdateFrameCount(movieId);
            return created.Id;
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        void Open()
        {
            GameObject screen = Make("Preview");
            Engine.ActivateGameObject(screen, false);
            menu = Add<QuickPreviewMenu>(screen);
            GameObject view = Make("frame view", screen);
            Add<UIPanel>(view);
            menu.frameView = Add<UITexture>(Make("picture", view));
            menu.filterOverlay = Add<UITexture>(Make("overlay", view));
            menu.textFieldParent = view.transform;
            menu.positionSlider = Add<UISlider>(Make("slider", screen));
            EventDelegate.Add(menu.positionSlider.onChange, menu.OnSliderValueChanged);
            menu.playButton = Make("play", screen).transform;
            menu.pauseButton = Make("pause", screen).transform;
            menu.timeLabel = Add<UILabel>(Make("time", screen));
            menu.durationLabel = Add<UILabel>(Make("duration", screen));
            menu.audioSourceHost = Make("sources", screen);
            menu.scrubIndicator = Make("scrub", screen).transform;
            Engine.ActivateGameObject(screen, true);
            Frames(1);
        }

        // A text card as the app's prefab makes it: the tap frame is its bounds, a widget with
        // a collider whose tap opens the card for editing.
        RData CardPrefab()
        {
            GameObject prefab = Make("Card");
            TextField field = Add<TextField>(prefab);
            field.label = Add<UILabel>(prefab);
            GameObject boundsObject = Make("Bounds", prefab);
            UIWidget bounds = Add<UIWidget>(boundsObject);
            bounds.SetDimensions(300, 80);
            BoxCollider box = boundsObject.AddComponent<BoxCollider>();
            box.size = new Vector3(300f, 80f, 1f);
            box.isTrigger = true;
            Add<TextFieldBounds>(boundsObject).textField = field;
            field.bounds = bounds;
            return Prefab("Card", prefab);
        }

        static void Touch(Vector3 point, TouchPhase phase)
        {
            Engine.ClearTouches();
            Engine.AddTouch(3, point.x, point.y, (int)phase, 1);
            Frames(1);
            Engine.ClearTouches();
        }

        // The poster screen leaves the texts editable, and the capture screen that follows it
        // opens the preview: a tap on a text there must not open the text editor.
        [Test]
        public void ATapOnATextOfThePreviewOpensNoEditor()
        {
            Engine.EnsurePhysicsManager();
            UICamera.ResetState();
            int screenWidth = Screen.width, screenHeight = Screen.height;
            Engine.SetScreenSize(1280, 720);
            int id = Frame(15);
            frames.LoadFrameById(id).TextList.Add(new TextData { Text = "Bonjour" });
            texts.TextFieldPrefab = CardPrefab();
            texts.CanEdit = true;
            Camera eye = Make("event camera").AddComponent<Camera>();
            eye.orthographic = true;
            eye.orthographicSize = Screen.height / 2f;
            eye.transform.position = new Vector3(0f, 0f, -10f);
            eye.depth = 50f;
            UICamera events = eye.gameObject.AddComponent<UICamera>();
            events.useTouch = true;
            try
            {
                Open();
                FramesUntil(() => texts.TextFields.Count == 1 && texts.TextFields[0] != null, "the preview's text");
                // The app's card prefab is active: its copy wakes where the preview puts it.
                texts.TextFields[0].gameObject.SetActive(true);
                Frames(2);
                TextField card = texts.TextFields[0];
                Vector3 point = eye.WorldToScreenPoint(card.bounds.transform.position);
                Touch(point, TouchPhase.Began);
                Touch(point, TouchPhase.Ended);
                Frames(1);
                Assert.IsNull(texts.CurrentTextData, "no text opened");
                Assert.IsFalse(screens.IsChanging || screens.PendingRequestCount > 0, "no edit-text screen");
                Assert.IsFalse(card.bounds.enabled, "no bounds drawn around it");
            }
            finally
            {
                Object.DestroyImmediate(eye.gameObject);
                UICamera.ResetState();
                Engine.SetScreenSize(screenWidth, screenHeight);
            }
        }

        [Test]
        public void FramesStartAtTheSumOfTheDurationsBeforeThemAndTheBoundaryKeepsTheEarlierFrame()
        {
            Frame(1);
            Frame(2);
            Frame(3);
            Open();
            Assert.That(menu.FrameStartTimes.ToArray(), Is.EqualTo(new[] { 0f, 1f / 15, 3f / 15 }).Within(1e-6f));
            float[] times = { 0f, 1f / 15, 0.07f, 0.2f, 0.21f, 5f };
            int[] frames = { 0, 0, 1, 1, 2, 2 };
            Assert.AreEqual(frames, times.Select(menu.GetFrameIndexFromTime).ToArray());
        }

        [Test]
        public void AMovieWithoutFramesShowsNothingAndDoesNotPlay()
        {
            Open();
            Assert.AreEqual(0, menu.FrameStartTimes.Count);
            Assert.AreEqual(0, menu.GetFrameIndexFromTime(1f));
            menu.OnPlayClicked();
            Frames(3);
            Assert.IsFalse(menu.IsPlaying);
            menu.positionSlider.value = 0.5f;
            Assert.IsFalse(menu.timeLabel.text.Contains("NaN"));
            Assert.IsNull(menu.frameView.mainTexture);
            Assert.AreEqual(0, menu.CurrentFrameIndex);
        }

        [Test]
        public void TheSliderPicksTheFrameWhoseThumbnailIsShownUnderItsLook()
        {
            Frame(15);
            int second = Frame(15);
            frames.LoadFrameById(second).Brightness = 1.25f;
            Open();
            menu.positionSlider.value = 0.75f;
            FramesUntil(() => menu.CurrentFrame != null && menu.CurrentFrame.Id == second && menu.frameView.material != null && menu.frameView.material.GetFloat(EditTexts.BrightnessProperty) == 1.25f, "the second frame's look");
            Assert.AreEqual(1, menu.CurrentFrameIndex);
            Assert.AreEqual(FrameManager.ThumbnailWidth, menu.frameView.mainTexture.width);
            Assert.AreEqual(EditTexts.AdjustShader, menu.frameView.material.shader.name, "the neutral look without a filter table");
        }

        [Test]
        public void PlayingMovesTheSliderWithTheClockAndTheEndStopsAtTheFirstFrame()
        {
            Frame(15);
            Frame(15);
            Open();
            menu.Play();
            Assert.IsTrue(menu.playButton.gameObject.activeSelf == false && menu.pauseButton.gameObject.activeSelf);
            Frames(12);
            Assert.Greater(menu.positionSlider.value, 0.5f);
            Assert.AreEqual(1, menu.CurrentFrameIndex);
            FramesUntil(() => !menu.IsPlaying, "the movie's end");
            Assert.AreEqual(0f, menu.positionSlider.value);
            Assert.AreEqual(0, menu.CurrentFrameIndex);
            Assert.IsTrue(menu.playButton.gameObject.activeSelf);
        }

        [TestCase(false, true)]
        [TestCase(true, false)]
        public void ReleasingTheThumbResumesOnlyWhatThePressPaused(bool pausedBefore, bool resumes)
        {
            Frame(30);
            Open();
            menu.Play();
            if (pausedBefore)
                menu.Pause();
            menu.OnThumbPress();
            Assert.IsTrue(menu.IsPaused);
            Assert.IsTrue(menu.scrubIndicator.gameObject.activeSelf);
            menu.OnThumbRelease();
            Assert.AreEqual(resumes, !menu.IsPaused);
        }

        static AudioClip Recording(float seconds)
        {
            int count = (int)(seconds * 8000);
            float[] data = new float[count];
            for (int i = 0; i < count; ++i)
                data[i] = i % 2 == 0 ? 0.5f : -0.5f;
            AudioClip clip = AudioClip.Create("recording", count, 1, 8000, false);
            clip.SetData(data, 0);
            return clip;
        }

        // A 0.1 s step of the clock and the scripts. A frame's sound starts when its picture is
        // there, read on the download threads: when the shown frame changes, the scripts run with
        // the clock held until its picture is shown, as a device shows the frame only when its
        // picture is there, so a slow read never lets the movie end before the sound starts.
        void PlayStep(float seconds)
        {
            int shownIndex = menu.CurrentFrameIndex;
            Engine.StepTimeFrames(1, seconds);
            Engine.RunScriptFrames(1, seconds);
            Engine.EndInputFrame();
            if (menu.CurrentFrameIndex == shownIndex)
                return;
            Texture before = menu.frameView.mainTexture;
            for (int wait = 0; wait < 100000 && menu.frameView.mainTexture == before; ++wait)
            {
                Engine.RunScriptFrames(1, 0f);
                Engine.EndInputFrame();
            }
            Assert.AreNotSame(before, menu.frameView.mainTexture, "frame " + menu.CurrentFrameIndex + "'s picture");
        }

        void PlayUntil(System.Func<bool> condition, string what)
        {
            for (int step = 0; step < 1000 && menu.IsPlaying && !condition(); ++step)
                PlayStep(0.1f);
            Assert.IsTrue(condition(), what + " while the movie plays");
        }

        // Frames of ten seconds and recordings of thirty: the second recording starts while the
        // first still sounds.
        [Test]
        public void OverlappingRecordingsEachGetTheirOwnSourceAndFreeSourcesAreReused()
        {
            projects.Project.NextCustomSoundId = 3;
            projects.CreateCustomSound("long", Recording(30f));
            projects.CreateCustomSound("other", Recording(30f));
            Frame(150);
            Frame(150, EAudioType.CustomSound, "3");
            Frame(150, EAudioType.CustomSound, "4");
            Frame(150);
            Open();
            FramesUntil(() => menu.frameView.mainTexture != null, "the first picture");
            menu.Play();
            PlayUntil(() => menu.AudioSources.Count(source => source.isPlaying) == 2, "both recordings sounding");
            Assert.AreEqual(2, menu.AudioSources.Count);
            Texture beforeStop = menu.frameView.mainTexture;
            menu.Stop();
            Assert.IsTrue(menu.AudioSources.All(source => !source.isPlaying), "the stop silences them");
            FramesUntil(() => menu.frameView.mainTexture != beforeStop, "the first picture again");
            menu.Play();
            PlayUntil(() => menu.AudioSources.Any(source => source.isPlaying), "the first recording again");
            Assert.AreEqual(2, menu.AudioSources.Count, "a stopped source plays the next recording");
        }

        // A music bank of the audio kit made after the screen started, so that its banks never
        // load and only the play button starts the movie; the music is a tone of five seconds.
        AudioObject Music()
        {
            foreach (System.Type type in new[] { typeof(AudioToolkitManager), typeof(AudioController), typeof(AudioObject), typeof(PoolableObject) })
                Engine.EnsureScriptAsset(type);
            Make("listener").AddComponent<AudioListener>();
            AudioToolkitManager audio = Add<AudioToolkitManager>(Make("audio manager"));
            Keep(audio.MainBank);
            GameObject holder = Make("music bank");
            Engine.ActivateGameObject(holder, false);
            AudioController bank = Add<AudioController>(holder);
            bank.isAdditionalAudioController = true;
            AudioCategory category = new AudioCategory(bank) { Name = "Music", AudioItems = new AudioItem[0] };
            bank.Categories = new[] { category };
            AudioClip clip = AudioClip.Create("tune", 48000 * 5, 1, 48000, false);
            float[] data = new float[48000 * 5];
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f * Mathf.Sin(2f * Mathf.PI * 330f * i / 48000f);
            Assert.IsTrue(clip.SetData(data, 0));
            AudioController.AddToCategory(category, clip, "tune");
            Engine.ActivateGameObject(holder, true);
            menu.Play();
            AudioObject music = AudioController.GetCurrentMusic();
            Assert.IsNotNull(music, "the movie's music plays");
            Assert.AreEqual("tune", music.audioID);
            return music;
        }

        // The audio kit keeps a sound from playing again too soon by its own clock: it moves
        // with the mixer here.
        double kitClock = 1000;

        void Listen(int steps)
        {
            Engine.StepAudioFrames(steps);
            kitClock += steps * 0.01;
            Frames(1);
        }

        [Test]
        public void AResumeKeepsTheMusicWhereItWasAndAPlayAfterAStopStartsItAgain()
        {
            Frame(150);
            Frame(150);
            movies.LoadMovieById(movieId).MusicPath = "tune";
            Open();
            SystemTime.SetSource(() => kitClock);
            try
            {
                AudioObject music = Music();
                Listen(50);
                float playedTo = music.audioTime;
                Assert.Greater(playedTo, 0.3f, "half a second of mixing");
                menu.Pause();
                Assert.IsTrue(music.IsPaused(true));
                Listen(50);
                Assert.AreEqual(playedTo, music.audioTime, 0.02f, "a paused music stays");
                menu.Play();
                Assert.AreSame(music, AudioController.GetCurrentMusic(), "the same music resumed");
                Assert.IsFalse(music.IsPaused(true));
                Listen(20);
                Assert.Greater(music.audioTime, playedTo + 0.1f, "it goes on from where it was");
                menu.Stop();
                Assert.IsFalse(music.IsPlaying(), "a stop silences it");
                Listen(20);
                menu.positionSlider.value = 0.5f;
                menu.Play();
                AudioObject again = AudioController.GetCurrentMusic();
                Assert.IsTrue(again.IsPlaying());
                Assert.Less(again.audioTime, 0.05f, "from its start, wherever the slider stood");
                Listen(20);
                Assert.AreEqual(0.2f, again.audioTime, 0.05f);
            }
            finally
            {
                foreach (AudioObject playing in Object.FindObjectsOfType(typeof(AudioObject)))
                    Object.DestroyImmediate(playing.gameObject);
                ObjectPoolController.Pools.Clear();
                SystemTime.SetSource(null);
            }
        }

        // The frame shown as the preview draws it: the thumbnail under the movie's filter and the
        // frame's adjustments, first the plain frame at 0, then the adjusted one scrubbed to.
        [Test]
        public void TheFramesAreShownAsThumbnailsUnderTheMoviesFilterAndTheirAdjustments()
        {
            string[] shaders = { "Movie Filter Neutral", "Movie Filter Sepia" };
            filters.Filters = new List<FilterEffectDefinition>();
            for (int type = 0; type < shaders.Length; ++type)
                filters.Filters.Add(new FilterEffectDefinition { Type = (EFilterType)type, Shader = Shader.Find(shaders[type]) });
            filters.SelectedFilter = EFilterType.Sepia.Definition();
            movies.LoadMovieById(movieId).Filter = (int)EFilterType.Sepia;
            Frame(3);
            FrameSave adjusted = frames.LoadFrameById(Frame(3));
            adjusted.Brightness = 1.5f;
            adjusted.Contrast = 1.5f;
            adjusted.Hue = 0.25f;
            adjusted.Saturation = 0.5f;
            Open();
            FramesUntil(() => menu.frameView.mainTexture != null && menu.frameView.material != null, "the first frame");
            float[][] looks = { new[] { 1f, 1f, 0f, 1f }, new[] { 1.5f, 1.5f, 0.25f, 0.5f } };
            for (int index = 0; index < 2; ++index)
            {
                if (index == 1)
                {
                    Engine.ActivateGameObject(menu.gameObject, true);
                    Texture first = menu.frameView.mainTexture;
                    menu.positionSlider.value = 0.75f;
                    FramesUntil(() => menu.frameView.mainTexture != first, "the scrubbed frame");
                }
                Texture2D thumbnail = (Texture2D)menu.frameView.mainTexture;
                Assert.AreEqual(FrameManager.ThumbnailWidth, thumbnail.width, "the thumbnail, not the picture");
                Color tint = menu.frameView.material.GetColor("_Tint");
                Color32[] drawn = RenderCopy(menu.gameObject, thumbnail.width, thumbnail.height, menu.frameView, menu.filterOverlay);
                Color32[] expected = FrameLook.Expected(thumbnail.GetPixels32(), looks[index][0], looks[index][1], looks[index][2], looks[index][3], false, tint);
                Assert.LessOrEqual(LargestDifference(expected, drawn), 2, "frame " + index);
                Assert.AreEqual("", CompareWithGolden(drawn, thumbnail.width, thumbnail.height, "preview_frame_" + index + ".png"));
            }
        }

        const int Rate = 48000;
        const int StepFrames = 480;
        const float StepSeconds = StepFrames / (float)Rate;

        // A tone of `hz` for `seconds` at 8 kHz: each recording is told apart by when it sounds.
        static AudioClip Tone(float hz, float seconds)
        {
            int count = (int)(seconds * 8000);
            float[] data = new float[count];
            for (int i = 0; i < count; ++i)
                data[i] = 0.5f * Mathf.Sin(2f * Mathf.PI * hz * i / 8000f);
            AudioClip clip = AudioClip.Create("tone", count, 1, 8000, false);
            clip.SetData(data, 0);
            return clip;
        }

        // 10 ms steps of the mixer, then of the clock and the scripts (PlayStep); the first
        // channel of the mix.
        float[] PlayAndRecord(int steps)
        {
            List<float> mix = new List<float>();
            float[] block = new float[2 * StepFrames * 8];
            Engine.TakeAudioOutput(block);
            for (int step = 0; step < steps && menu.IsPlaying; ++step)
            {
                Engine.StepAudioFrames(1);
                int got = Engine.TakeAudioOutput(block);
                for (int i = 0; i < got; ++i)
                    mix.Add(block[2 * i]);
                PlayStep(StepSeconds);
            }
            return mix.ToArray();
        }

        // The first sample at or after `from` louder than a quiet floor, in seconds; -1 if none.
        static float Onset(float[] mix, float from)
        {
            for (int i = (int)(from * Rate); i < mix.Length; ++i)
                if (Mathf.Abs(mix[i]) > 0.05f)
                    return i / (float)Rate;
            return -1f;
        }

        // Two of five frames carry recordings shorter than a frame, so each onset stands alone;
        // the first frame's among them, shown before the play begins.
        [TestCase(1, 3)]
        [TestCase(0, 2)]
        public void EachFramesRecordingStartsWithinOneVideoFrameOfItsFrame(int first, int second)
        {
            projects.Project.NextCustomSoundId = 3;
            projects.CreateCustomSound("first", Tone(440f, 0.1f));
            projects.CreateCustomSound("second", Tone(660f, 0.1f));
            for (int i = 0; i < 5; ++i)
            {
                if (i == first || i == second)
                    Frame(3, EAudioType.CustomSound, i == first ? "3" : "4");
                else
                    Frame(3);
            }
            Open();
            FramesUntil(() => menu.frameView.mainTexture != null, "the first picture");
            float videoFrame = 1f / movies.LoadMovieById(movieId).Framerate;
            menu.Play();
            float[] mix = PlayAndRecord(200);
            float[] starts = { menu.FrameStartTimes[first], menu.FrameStartTimes[second] };
            float searchFrom = 0f;
            foreach (float start in starts)
            {
                float onset = Onset(mix, searchFrom);
                Assert.LessOrEqual(System.Math.Abs(onset - start), videoFrame, "a sound of the frame starting at " + start + " s began at " + onset + " s");
                searchFrom = onset + 0.15f;
            }
            Assert.AreEqual(-1f, Onset(mix, searchFrom), "no third sound");
        }

        // Play pressed while the first frame's picture is still on its way: its recording
        // starts once, when the picture is there, not at the press and again then. A stop ends
        // a loading under way, so a play after it starts the recording itself.
        [Test]
        public void APlayBeforeTheFirstPictureArrivesStartsItsSoundOnce()
        {
            projects.Project.NextCustomSoundId = 3;
            projects.CreateCustomSound("long", Recording(5f));
            Frame(15, EAudioType.CustomSound, "3");
            Frame(15);
            Open();
            Assert.IsNull(menu.frameView.mainTexture, "the picture is not there yet");
            menu.Play();
            // The clock held, so the movie is still playing when the picture comes.
            for (int wait = 0; wait < 100000 && menu.frameView.mainTexture == null; ++wait)
            {
                Engine.RunScriptFrames(1, 0f);
                Engine.EndInputFrame();
            }
            Assert.IsNotNull(menu.frameView.mainTexture, "the first picture");
            Assert.IsTrue(menu.IsPlaying);
            Assert.AreEqual(1, menu.AudioSources.Count, "one source started");
            Assert.IsTrue(menu.AudioSources[0].isPlaying);

            menu.Stop();
            menu.positionSlider.value = 0.75f;
            menu.positionSlider.value = 0f;
            menu.Stop();
            menu.Play();
            Assert.AreEqual(1, menu.AudioSources.Count(source => source.isPlaying), "the play after the stop");
        }

        [Test]
        public void AScrubWhilePausedPlaysNoSound()
        {
            projects.Project.NextCustomSoundId = 3;
            projects.CreateCustomSound("long", Recording(5f));
            Frame(15);
            Frame(15, EAudioType.CustomSound, "3");
            Open();
            menu.Play();
            menu.Pause();
            menu.positionSlider.value = 0.75f;
            FramesUntil(() => menu.CurrentFrame != null && menu.CurrentFrameIndex == 1 && menu.frameView.material != null, "the scrubbed frame");
            Frames(2);
            Assert.AreEqual(0, menu.AudioSources.Count);
        }
    }
}
