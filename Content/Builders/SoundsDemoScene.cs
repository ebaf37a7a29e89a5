using System.Collections.Generic;
using AppSound;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The recording screen ("Screens/Menus/RecordSoundMenu": record and listen buttons that
    // change their look with the recorder, the time, the title field with its counter, Done) and
    // the sounds demo scene (build.json's scene 17): the movie managers, the sound managers with
    // the banks, the app's screen, popup and navigation managers, a listener, and the demo that
    // makes a movie of two frames, shows the recording screen for `TouchScripts/sounds.txt` to
    // record into, then goes through the selection screens: the kept sound becomes frame 2's, a
    // franchise sound is previewed and the movie's music picked.
    public class SoundsDemoScene : IContentBuilder
    {
        public const int Scene = 17;
        public const string RecordMenuPath = "Screens/Menus/RecordSoundMenu";
        public const string AddSoundMenuPath = "Screens/Menus/AddSoundMenu";
        public const string AudioManagerPath = "Managers/ZELAudioManager";
        static readonly Color Backdrop = new Color(0.1f, 0.2f, 0.22f, 1f);
        static readonly Color ButtonColor = new Color(0.85f, 0.9f, 1f, 1f);

        // After the sound banks.
        public int Order { get { return 3; } }

        public void Build()
        {
            AddRecordMenu();
            AddAddSoundMenu();
            AddAudioManager();
#pragma warning disable 618
            ManagerLauncher launcher = MovieDemoScene.AddLauncher(Scene, AppScene.CustomSoundManagerPath, SoundBanks.ManagerPath, AudioManagerPath);
#pragma warning restore 618

            WidgetParts.AddScreenScene(Scene, "SoundsDemo", Backdrop);
            GameObject popups = ContentBuild.CreateRoot("PopupManager");
            PopupManager popupManager = popups.AddComponent<PopupManager>();
            popupManager.defaultPopupPrefab = ContentBuild.Reference(UiKitScreens.PopupScreenPath, typeof(GameObject));
            popupManager.gatePopupPrefab = ContentBuild.Reference(UiKitScreens.GatePath, typeof(GameObject));
            ContentBuild.AddSceneRoot(Scene, popups);
            ContentBuild.AddSceneRoot(Scene, NewRoot<NavigationManager>("NavigationManager"));
            // The scene's ears stand well away from the screens, as a 3D camera's would: the
            // recording's playback and the previews are 2D sounds, heard whole all the same.
            GameObject listener = NewRoot<AudioListener>("Listener");
            listener.transform.localPosition = new Vector3(0f, 0f, -1000f);
            ContentBuild.AddSceneRoot(Scene, listener);

            GameObject demo = ContentBuild.CreateRoot("SoundsDemo");
            SoundsDemo script = demo.AddComponent<SoundsDemo>();
            script.launcher = launcher;
            script.recordMenu = ContentBuild.Reference(RecordMenuPath, typeof(GameObject));
            // The screens' texts in the device's language, as the app shows them.
            demo.AddComponent<global::App.LocalizationLoader>();
            ContentBuild.AddSceneRoot(Scene, demo);
        }

        static GameObject NewRoot<T>(string name) where T : Component
        {
            GameObject root = ContentBuild.CreateRoot(name);
            root.AddComponent<T>();
            return root;
        }

        // The app's audio manager, which reads the franchise banks' item tables.
        static void AddAudioManager()
        {
            GameObject audio = ContentBuild.CreateRoot("ZELAudioManager");
            ZELAudioManager manager = audio.AddComponent<ZELAudioManager>();
            manager.QuarrowSoundBank = SoundBanks.Bank(ESound.FranchiseSounds);
            manager.QuarrowMusicBank = SoundBanks.Bank(ESound.FranchiseMusic);
            ContentBuild.AddResource(AudioManagerPath, audio);
        }

        static void AddRecordMenu()
        {
            GameObject root = WidgetParts.ScreenRoot("RecordSoundMenu");
            // The playback is heard as it was recorded, wherever the listener stands.
            AudioSource playback = root.AddComponent<AudioSource>();
            playback.playOnAwake = false;
            playback.spatialBlend = 0f;
            root.AddComponent<MicrophoneInfo>();
            RecordSoundMenu menu = root.AddComponent<RecordSoundMenu>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            menu.m_Cameras = new List<Camera> { WidgetParts.UICameraOf(root, "Camera", 1f) };
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 290f), 600, 60, 40, 1), "RECORD_SOUND_HEADING");

            menu.RecordButton = StateButton(root, "Record Button", new Vector3(-170f, 150f), menu, "OnRecordClicked",
                                            new[] { "RECORD_SOUND_RECORD", "RECORD_SOUND_STOP", "RECORD_SOUND_DELETE", "MICROPHONE_DENIED_TITLE" });
            menu.ListenButton = StateButton(root, "Listen Button", new Vector3(170f, 150f), menu, "OnListenClicked",
                                            new[] { "RECORD_SOUND_LISTEN", "RECORD_SOUND_STOP", "RECORD_SOUND_NOTHING_YET" });
            // A red dot while the microphone records, a red square once it has stopped.
            menu.RecordingSpriteName = "round";
            menu.StoppedSpriteName = "white";
            menu.RecordIcon = WidgetParts.Sprite(root, "Record Icon", menu.RecordingSpriteName, new Vector3(-330f, 150f), 40, 40, 2);
            menu.RecordIcon.color = new Color(0.9f, 0.3f, 0.3f, 1f);
            // How far the recording has reached its ten seconds, or the playback its end.
            menu.ProgressBar = WidgetParts.ProgressBar(root, new Vector3(0f, 82f), 460, 30, new Color(0.9f, 0.3f, 0.3f, 1f));
            menu.ProgressLabel = WidgetParts.Label(root, "Time", new Vector3(0f, 40f), 400, 50, 36, 1);

            UISprite field = WidgetParts.Sprite(root, "Title Field", "button", new Vector3(0f, -90f), 460, 64, 1);
            field.color = new Color(0.9f, 0.9f, 0.95f, 1f);
            UILabel text = WidgetParts.Label(field.gameObject, "Text", Vector3.zero, 420, 44, 30, 2);
            text.color = new Color(0.1f, 0.1f, 0.2f, 1f);
            UIInput input = field.gameObject.AddComponent<UIInput>();
            input.label = text;
            input.characterLimit = RecordSoundMenu.TitleLimit;
            input.changeCallbacks.Add(new EventDelegate(menu, "OnTitleInputChanged"));
            WidgetTools.AddWidgetCollider(field.gameObject, true);
            menu.TitleInput = input;
            menu.TitleCounterLabel = WidgetParts.Label(root, "Title Counter", new Vector3(0f, -150f), 300, 40, 26, 1);

            Button(root, "Done Button", new Vector3(0f, -260f), "COMMON_DONE", menu, "OnDoneClicked");
            ContentBuild.AddResource(RecordMenuPath, root);
        }

        // The hub the recording screen returns to: the three ways to a sound, the removal and
        // Back.
        static void AddAddSoundMenu()
        {
            GameObject root = WidgetParts.ScreenRoot("AddSoundMenu");
            AddSoundMenu menu = root.AddComponent<AddSoundMenu>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            menu.m_Cameras = new List<Camera> { WidgetParts.UICameraOf(root, "Camera", 1f) };
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 290f), 600, 60, 40, 1), "ADD_SOUND_TITLE");
            Button(root, "My Sounds Button", new Vector3(0f, 150f), "SOUNDS_MINE", menu, "OnMySoundsClicked");
            Button(root, "Franchise Sounds Button", new Vector3(0f, 40f), "SOUNDS_FUN", menu, "OnQuarrowSoundsClicked");
            Button(root, "Record Button", new Vector3(0f, -70f), "RECORD_SOUND_RECORD", menu, "OnRecordClicked");
            menu.RemoveButton = Button(root, "Remove Button", new Vector3(0f, -180f), "ADD_SOUND_REMOVE", menu, "OnRemoveSoundClicked");
            SoundScreens.BackButton(root, menu);
            ContentBuild.AddResource(AddSoundMenuPath, root);
            ContentBuild.Reference(AddSoundMenuPath, typeof(GameObject));
        }

        static UISprite ButtonSprite(GameObject root, string name, Vector3 position)
        {
            UISprite sprite = WidgetParts.Sprite(root, name, "button", position, 280, 90, 1);
            sprite.color = ButtonColor;
            WidgetTools.AddWidgetCollider(sprite.gameObject, true);
            return sprite;
        }

        static UIButton Button(GameObject root, string name, Vector3 position, string key, RezuZarozuzer target, string method)
        {
            UISprite sprite = ButtonSprite(root, name, position);
            UIButton button = sprite.gameObject.AddComponent<UIButton>();
            button.tweenTarget = sprite.gameObject;
            button.onClick.Add(new EventDelegate(target, method));
            WidgetParts.Localised(WidgetParts.Label(sprite.gameObject, "Label", Vector3.zero, 250, 50, 32, 2), key);
            return button;
        }

        // One label per state (the table's text of each key), shown while the button is in it.
        static MultiStateButton StateButton(GameObject root, string name, Vector3 position, RezuZarozuzer target, string method, string[] looks)
        {
            UISprite sprite = ButtonSprite(root, name, position);
            MultiStateButton button = sprite.gameObject.AddComponent<MultiStateButton>();
            button.onClick.Add(new EventDelegate(target, method));
            foreach (string look in looks)
            {
                UILabel label = WidgetParts.Localised(WidgetParts.Label(sprite.gameObject, look, Vector3.zero, 250, 50, 32, 2), look);
                button.states.Add(new VisualState { normalColor = ButtonColor, hoverColor = ButtonColor, pressedColor = new Color(1f, 0.7f, 0.4f, 1f),
                                                    disabledColor = Color.grey, stateObject = label.gameObject });
            }
            return button;
        }
    }
}
