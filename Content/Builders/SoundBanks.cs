using AppSound;
using AudioKit;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The app's sound banks: one prefab per bank key ("Sound/Banks/<key>"), an additional audio
    // controller with one category named after the bank's volume category; the bank map
    // ("Sound/ESoundBankMap", the address whose MD5 ESoundBankMap looks the asset up by) from
    // each key to its bank and category; and the audio manager's prefab
    // ("Managers/AudioToolkitManager"), whose main bank it makes itself at start. Each bank's
    // items play synthesised clips ("Sound/Clips/<name>"): the interface's cues (every sound name
    // the app's texts classes hold, each with a clip of its own), the franchise
    // sounds in categories under the bank's own, and the music loops: the app's own theme in the
    // app's music bank, which stays loaded from the start, and two franchise loops in each
    // franchise music bank. The primary controller looks every audio ID up across the banks
    // loaded at the time, so the app's music bank shares no ID with the franchise banks (the
    // preview plays the name picked from the music screen's bank through its own bank). A probe
    // in the engine demo reads them back.
    public class SoundBanks : IContentBuilder
    {
        public const string BankFolder = "Sound/Banks/";
        public const string ManagerPath = "Managers/AudioToolkitManager";
        public const string ClipFolder = "Sound/Clips/";
        // The drones under the two music loops, by which a mix shows the music playing.
        public const float FirstLoopDroneHz = 330f;
        public const float SecondLoopDroneHz = 262f;
        public const string FirstLoop = "Sunny Parade";
        public const string SecondLoop = "Moon Waltz";
        public const string AppTheme = "Studio Theme";
        public const float AppThemeDroneHz = 220f;

        static readonly System.Collections.Generic.Dictionary<ESound, AudioController> s_Banks = new System.Collections.Generic.Dictionary<ESound, AudioController>();
        static readonly System.Collections.Generic.Dictionary<string, AudioClip> s_Clips = new System.Collections.Generic.Dictionary<string, AudioClip>();

        public int Order { get { return 1; } }

        public void Build()
        {
            ESoundBankMap map = ScriptableObject.CreateInstance<ESoundBankMap>();
            map.name = ESoundBankMap.AssetName;
            foreach (ESound key in System.Enum.GetValues(typeof(ESound)))
            {
                ESoundCategory category = (ESoundCategory)(int)key;
                map.Set(key, new RDataAndSoundCategory { first = AddBank(key, category), second = category });
            }
            ContentBuild.AddResource(ESoundBankMap.AssetFolder + "/" + ESoundBankMap.AssetName, map);

            GameObject manager = ContentBuild.CreateRoot("AudioToolkitManager");
            manager.AddComponent<AudioToolkitManager>();
            ContentBuild.AddResource(ManagerPath, manager);

            GameObject probe = ContentBuild.CreateRoot("SoundBankProbe");
            probe.AddComponent<SoundBankProbe>().audioManager = ContentBuild.Reference(ManagerPath, typeof(GameObject));
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        static RData AddBank(ESound key, ESoundCategory category)
        {
            string path = BankFolder + key;
            GameObject root = ContentBuild.CreateRoot(key + "Bank");
            AudioController bank = root.AddComponent<AudioController>();
            bank.isAdditionalAudioController = true;
            bank.Categories = CategoriesOf(key, category);
            s_Banks[key] = bank;
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }

        // The controller of a bank prefab, for managers that read its item tables.
        public static AudioController Bank(ESound key) { return s_Banks[key]; }

        // The franchise sounds' tabs are categories of their own under the bank's volume
        // category; every other bank holds its items in the volume category itself.
        static AudioCategory[] CategoriesOf(ESound key, ESoundCategory category)
        {
            AudioCategory own = new AudioCategory { Name = category.ToString(), AudioItems = new AudioItem[0] };
            switch (key)
            {
                case ESound.Interface:
                    own.AudioItems = new[]
                    {
                        Item(AppUI.AppUiTexts.ClickSound, SoundSynth.Chirp(1200f, 1500f, 0.04f, 0.5f)),
                        Item(AppUI.AppUiTexts.BackSound, SoundSynth.Chirp(900f, 500f, 0.08f, 0.5f)),
                        Item(AppUI.AppUiTexts.DoneSound, SoundSynth.Concat(SoundSynth.Chirp(660f, 660f, 0.07f, 0.5f), SoundSynth.Chirp(990f, 990f, 0.1f, 0.5f))),
                        Item(AppUI.AppUiTexts.DeleteSound, SoundSynth.Chirp(400f, 150f, 0.2f, 0.5f)),
                        // Tabs and secondary buttons: a short rising pair, softer than the done sound.
                        Item(AppScreens.ScreensTexts.SelectSound, SoundSynth.Concat(SoundSynth.Chirp(740f, 740f, 0.04f, 0.45f), SoundSynth.Chirp(1110f, 1110f, 0.05f, 0.45f))),
                        // The main menu's big buttons: a bright upward sweep.
                        Item(AppScreens.ScreensTexts.MainMenuSound, SoundSynth.Chirp(600f, 1800f, 0.15f, 0.5f)),
                        Item(AppMovie.CaptureTexts.ShutterSound, SoundSynth.Concat(SoundSynth.Noise(0.03f, 0.6f, 7u), SoundSynth.Silence(0.04f), SoundSynth.Noise(0.05f, 0.5f, 11u))),
                        Item(AppMovie.CaptureTexts.CountdownSound, SoundSynth.Chirp(1000f, 1000f, 0.12f, 0.4f)),
                        Item(AppExport.PdfExportTexts.CompletionSound, SoundSynth.Concat(SoundSynth.Chirp(523f, 523f, 0.1f, 0.4f),
                                                                                         SoundSynth.Chirp(659f, 659f, 0.1f, 0.4f), SoundSynth.Chirp(784f, 784f, 0.2f, 0.4f))),
                    };
                    return new[] { own };
                case ESound.FranchiseSounds:
                    return new[]
                    {
                        own,
                        Child("Animals", own, Item("Bird Tweet", SoundSynth.Concat(SoundSynth.Chirp(2000f, 3200f, 0.08f, 0.5f), SoundSynth.Chirp(2200f, 3400f, 0.08f, 0.5f))),
                              Item("Frog Croak", SoundSynth.Chirp(180f, 120f, 0.3f, 0.6f)), Item("Cat Meow", SoundSynth.Chirp(500f, 900f, 0.4f, 0.5f))),
                        Child("Vehicles", own, Item("Car Horn", SoundSynth.Chirp(420f, 420f, 0.5f, 0.5f)),
                              Item("Rocket", SoundSynth.Noise(0.8f, 0.4f, 3u)), Item("Bike Bell", SoundSynth.Chirp(2600f, 2500f, 0.35f, 0.4f))),
                        Child("Magic", own, Item("Sparkle", SoundSynth.Chirp(1500f, 4000f, 0.5f, 0.4f)),
                              Item("Poof", SoundSynth.Noise(0.25f, 0.5f, 5u)), Item("Zap", SoundSynth.Chirp(3000f, 200f, 0.2f, 0.5f))),
                    };
                case ESound.Music:
                    own.AudioItems = new[] { MusicItem(AppTheme) };
                    return new[] { own };
                case ESound.FranchisePreviewMusic:
                case ESound.FranchiseMusic:
                    own.AudioItems = new[] { MusicItem(FirstLoop), MusicItem(SecondLoop) };
                    return new[] { own };
                default:
                    return new[] { own };
            }
        }

        static AudioCategory Child(string name, AudioCategory parent, params AudioItem[] items)
        {
            AudioCategory child = new AudioCategory { Name = name, AudioItems = items };
            child.parentCategory = parent;
            return child;
        }

        static AudioItem Item(string name, float[] samples)
        {
            return new AudioItem { Name = name, subItems = new[] { new AudioSubItem { Clip = Clip(name, samples) } } };
        }

        static AudioItem MusicItem(string name)
        {
            AudioItem item = Item(name, name == FirstLoop
                ? SoundSynth.Loop(FirstLoopDroneHz, new[] { 523f, 659f, 784f, 659f, 587f, 698f, 880f, 0f }, 0.5f, 0.4f)
                : name == SecondLoop
                ? SoundSynth.Loop(SecondLoopDroneHz, new[] { 392f, 0f, 330f, 349f, 0f, 294f, 392f, 0f, 440f }, 0.5f, 0.4f)
                : SoundSynth.Loop(AppThemeDroneHz, new[] { 440f, 554f, 659f, 0f, 587f, 494f, 440f, 0f }, 0.5f, 0.4f));
            item.Loop = LoopMode.LoopSubitem;
            return item;
        }

        // One clip per name, registered once, shared by every bank that plays it.
        static AudioClip Clip(string name, float[] samples)
        {
            AudioClip clip;
            if (s_Clips.TryGetValue(name, out clip))
                return clip;
            clip = ContentBuild.MakeClip(name, samples, 1, SoundSynth.Rate);
            ContentBuild.AddResource(ClipFolder + name, clip);
            s_Clips.Add(name, clip);
            return clip;
        }
    }
}
