using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineAudioManagerTests
{
    public enum SoundCategory { Music, Effects }

    public class TestBank : RezuZarozuzer
    {
        public float volume = -1f;
    }

    // A concrete manager without an audio engine: it records what the base asks of it.
    public class TestAudioManager : AbstractAudioManager<TestBank>
    {
        public readonly List<string> Calls = new List<string>();

        public TestAudioManager() { categories.Add("Music"); categories.Add("Effects"); }

        public override TestBank GetSoundBankComponent(GameObject bankObject) { return bankObject.GetComponent<TestBank>(); }
        public override void SetSoundBankVolume(TestBank bank, float volume) { bank.volume = volume; }
        public override void OnSoundBankDestroy(RData bank) { Calls.Add("destroyed " + bank.GUID); }
        public override void PauseSoundBank(RData bank, float fade) { Calls.Add("pause " + bank.GUID + " " + fade); }
        public override void UnPauseSoundBank(RData bank, float fade) { Calls.Add("unpause " + bank.GUID + " " + fade); }
        public override void StopSoundBank(RData bank, float fade) { Calls.Add("stop " + bank.GUID + " " + fade); }
        public override IAudioObject PlaySound(string name, float volume, float delay, float startTime) { Calls.Add("play " + name); return null; }
        public override void StopSound(string name) { Calls.Add("stop sound " + name); }

        // The rest of the playback set, recorded by name.
        float master = 1f;
        public override float GetMasterVolume() { return master; }
        public override void SetMasterVolume(float volume) { master = volume; }
        public override IAudioObject PlayMusic(string name, float volume, float delay, float startTime) { Calls.Add("music " + name); return null; }
        public override IAudioObject PlayMusic(string name, Transform parent, float volume, float delay, float startTime) { Calls.Add("music " + name); return null; }
        public override IAudioObject PlayMusic(string name, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime) { Calls.Add("music " + name); return null; }
        public override IAudioObject PlaySound(string name, Transform parent, float volume, float delay, float startTime) { Calls.Add("play " + name); return null; }
        public override IAudioObject PlaySound(string name, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime) { Calls.Add("play " + name); return null; }
        public override bool IsMusicPaused { get { return false; } }
        public override void PauseMusic(float fadeOut) { Calls.Add("pause music"); }
        public override void UnPauseMusic(float fadeIn) { Calls.Add("unpause music"); }
        public override void StopMusic(float fadeOut) { Calls.Add("stop music"); }
        public override void PauseAll(float fadeOut) { Calls.Add("pause all"); }
        public override void UnPauseAll(float fadeIn) { Calls.Add("unpause all"); }
        public override void StopAll() { Calls.Add("stop all"); }
        public override void StopAll(float fadeOut) { Calls.Add("stop all"); }
        public override void StopSound(string name, float fadeOut) { Calls.Add("stop sound " + name); }
        public override void PauseSound(string name, float fadeOut) { Calls.Add("pause sound " + name); }
        public override void UnPauseSound(string name, float fadeIn) { Calls.Add("unpause sound " + name); }
        public override void StopSoundBank(RData bank) { StopSoundBank(bank, -1f); }
    }

    public class BankLoader : RezuZarozuzer, IDataLoader
    {
        public static readonly Dictionary<string, VuzerAroved.Object> Assets = new Dictionary<string, VuzerAroved.Object>();
        public RezuZarozuzer GetInstance() { return this; }
        public IEnumerator LoadResources(RData rdata)
        {
            yield return null;
            VuzerAroved.Object asset;
            if (Assets.TryGetValue(rdata.GUID, out asset))
                yield return asset;
        }
        public IEnumerator LoadLevel(RData rdata) { yield return null; }
        public VuzerAroved.Object GetResources(RData rdata) { VuzerAroved.Object asset; return Assets.TryGetValue(rdata.GUID, out asset) ? asset : null; }
        public bool IsAvailable(RData rdata, out string message) { message = null; return true; }
    }

    [TestFixture]
    public class AudioManagerTests
    {
        readonly List<VuzerAroved.Object> made = new List<VuzerAroved.Object>();
        BankLoader loader;
        TestAudioManager manager;

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        RData Bank(string guid)
        {
            GameObject prefab = Make(guid);
            Engine.AddScriptComponent(prefab, typeof(TestBank));
            BankLoader.Assets[guid] = prefab;
            RData reference = new RData("Banks", guid, typeof(GameObject));
            reference.RDataGUID = guid;
            return reference;
        }

        static RDataAndEnum<SoundCategory> Item(RData bank, SoundCategory category) { return new RDataAndEnum<SoundCategory> { first = bank, second = category }; }

        [SetUp]
        public void Make()
        {
            loader = (BankLoader)Engine.AddScriptComponent(Make("bank loader"), typeof(BankLoader));
            Data.RegisterDataLoader(loader);
            manager = (TestAudioManager)Engine.AddScriptComponent(Make("AudioManager"), typeof(TestAudioManager));
        }

        [TearDown]
        public void Clean()
        {
            Data.UnRegisterDataLoader(loader);
            BankLoader.Assets.Clear();
            foreach (VuzerAroved.Object o in made)
            {
                if (o != null)
                    Engine.DestroyImmediate(o.GetInstanceID());
            }
            made.Clear();
        }

        static void Frames(int count) { Engine.RunScriptFrames(count, 0.1f); }

        static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        [Test]
        public void ABankKeepsItsFirstCategoryAndEveryRequestCallsBack()
        {
            RData music = Bank("music");
            int calls = 0;
            manager.LoadSoundBank(Item(music, SoundCategory.Music), i => calls++);
            Frames(4);
            Assert.IsTrue(manager.IsSoundBankLoaded(music));
            Assert.AreSame(AudioManager.Instance, manager);
            string[] errors = Logged(LogType.Error, () =>
            {
                manager.LoadSoundBank(Item(music, SoundCategory.Effects), i => calls++);
                Frames(3);
            });
            Assert.AreEqual(2, calls);
            Assert.IsTrue(errors.Any(e => e.Contains("Music") && e.Contains("Effects")), string.Join("\n", errors));
            Assert.AreEqual("Music", manager.GetSoundBankCategory(music));
        }

        [Test]
        public void ABankLoadedTwiceIsInstantiatedOnceAndTheSameBankInOneRequestToo()
        {
            RData effects = Bank("effects");
            List<RDataAndEnum<SoundCategory>> twice = new List<RDataAndEnum<SoundCategory>> { Item(effects, SoundCategory.Effects), Item(effects, SoundCategory.Effects) };
            int calls = 0;
            string[] warnings = Logged(LogType.Warning, () =>
            {
                manager.LoadSoundBanks(twice, l => calls++);
                Frames(4);
                manager.LoadSoundBank(Item(effects, SoundCategory.Effects), i => calls++);
                Frames(3);
            });
            Assert.AreEqual(2, calls);
            Assert.AreEqual(1, manager.transform.childCount);
            Assert.AreEqual(2, warnings.Count(w => w.Contains("loaded already")), string.Join("\n", warnings));
            Assert.IsFalse(RDataDictionary.IsCached(effects), "every use released");
        }

        [Test]
        public void UnloadedBanksLoadAgainAsNewObjects()
        {
            RData music = Bank("music again");
            manager.LoadSoundBank(Item(music, SoundCategory.Music), null);
            Frames(4);
            Component first = manager.GetSoundBank(music);
            manager.UnloadSoundBank(music);
            Assert.AreEqual(new[] { "destroyed music again" }, manager.Calls.ToArray());
            manager.LoadSoundBank(Item(music, SoundCategory.Music), null);
            Frames(4);
            Assert.AreNotSame(first, manager.GetSoundBank(music));
            Assert.IsNotNull(manager.GetSoundBank(music));
            manager.UnloadAllSoundBanks();
            manager.UnloadAllSoundBanks();
            Assert.IsFalse(manager.IsSoundBankLoaded(music));
        }

        [Test]
        public void VolumesAreStoredFirstAndCategoryOperationsReachEveryBank()
        {
            Assert.AreEqual(1f, manager.GetCategoryVolume("Music"));
            manager.SetCategoryVolume("Music", 0.25f);
            RData music = Bank("quiet");
            manager.LoadSoundBank(Item(music, SoundCategory.Music), null);
            Frames(4);
            Assert.AreEqual(0.25f, ((TestBank)manager.GetSoundBank(music)).volume);
            manager.StopCategory("Music");
            manager.PauseCategory("Music", 2f);
            Assert.AreEqual(new[] { "stop quiet -1", "pause quiet 2" }, manager.Calls.ToArray());
        }

        [TestCase("Pause")]
        [TestCase("UnPause")]
        [TestCase("Stop")]
        [TestCase("Volume")]
        public void AnUnconfiguredCategoryGivesOneErrorAndChangesNothing(string operation)
        {
            string[] errors = Logged(LogType.Error, () =>
            {
                switch (operation)
                {
                    case "Pause": manager.PauseCategory("Nope", 1f); break;
                    case "UnPause": manager.UnPauseCategory("Nope", 1f); break;
                    case "Stop": manager.StopCategory("Nope", 1f); break;
                    default: manager.SetCategoryVolume("Nope", 0.5f); break;
                }
            });
            Assert.AreEqual(1, errors.Length);
            Assert.AreEqual(0, manager.GetCategoryVolume("Nope"));
            Assert.AreEqual(0, manager.Calls.Count);
        }

        // Callers hold the framework's manager, never the concrete one: every bank operation is
        // reached through it.
        [Test]
        public void EveryBankOperationIsReachedThroughTheFrameworksManager()
        {
            AudioManager framework = MonoSingleton<AudioManager>.Instance;
            RData music = Bank("through music"), effects = Bank("through effects");
            SoundBankInfo info = new SoundBankInfo(music, "Music");
            SoundBankInfo given = null;
            framework.LoadSoundBank(info, i => given = i);
            Frames(4);
            Assert.AreSame(info, given);
            Assert.IsTrue(framework.IsSoundBankLoaded(info));
            Assert.IsTrue(framework.IsSoundBankLoaded(Item(music, SoundCategory.Music)));
            Component bank = framework.GetSoundBank(music);
            Assert.IsInstanceOf<TestBank>(bank);
            Assert.AreSame(manager.transform, bank.transform.parent);
            CollectionAssert.AreEqual(new[] { bank }, framework.GetSoundBanks("Music"));
            Assert.IsNull(framework.GetSoundBanks("Nope"));
            Assert.AreSame(music, framework.GetSoundBankRData(bank));
            Assert.IsNull(framework.GetSoundBankRData(manager.transform), "not a bank component");
            Assert.AreEqual("Music", framework.GetSoundBankCategory(music));

            List<SoundBankInfo> infos = new List<SoundBankInfo> { new SoundBankInfo(effects, "Effects") };
            List<SoundBankInfo> listed = null;
            framework.LoadSoundBanks(infos, l => listed = l);
            Frames(4);
            Assert.AreSame(infos, listed);
            List<RData> changed = null;
            framework.ChangeSoundBanks(new List<RData> { effects }, l => changed = l);
            Frames(4);
            Assert.AreEqual(new[] { effects }, changed.ToArray());
            Assert.IsFalse(framework.IsSoundBankLoaded(music), "a change unloads every bank first");
            Assert.IsTrue(framework.IsSoundBankLoaded(effects));
            framework.UnloadSoundBank(Item(effects, SoundCategory.Effects));
            Assert.IsFalse(framework.IsSoundBankLoaded(effects));
        }

        static object ClassLogger() { return typeof(AbstractAudioManager<TestBank>).GetField("log", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null); }

        // The registered manager drops its class logger with its tables; a second manager,
        // removed on waking, leaves the registered one's logger alone.
        [Test]
        public void DestroyingTheManagerDropsTheClassLoggerButASecondManagerDoesNot()
        {
            Assert.IsNotNull(ClassLogger());
            Engine.AddScriptComponent(Make("second audio manager"), typeof(TestAudioManager));
            Assert.AreSame(manager, AudioManager.Instance);
            Assert.IsNotNull(ClassLogger());
            Engine.DestroyImmediate(manager.gameObject.GetInstanceID());
            Assert.IsNull(ClassLogger());
            Assert.IsFalse(AudioManager.IsInstantiated);
        }

        [Test]
        public void RefusedItemsAndObjectsThatAreNoGameObjectsStillCallBack()
        {
            RData text = new RData("Banks", "not a game object", typeof(TextAsset));
            text.RDataGUID = "not a game object";
            BankLoader.Assets["not a game object"] = Engine.CreateTextAsset("text", new byte[0]);
            List<RData> got = null;
            string[] errors = Logged(LogType.Error, () =>
            {
                manager.LoadSoundBanks(new List<RData> { new RData(), text }, l => got = l);
                Frames(4);
            });
            Assert.AreEqual(2, got.Count);
            Assert.IsFalse(manager.IsSoundBankLoaded(text));
            Assert.AreEqual(2, errors.Length, string.Join("\n", errors));
            got = null;
            manager.LoadSoundBank(new SoundBankInfo(text, "Effects"), i => got = new List<RData> { i.bank });
            Frames(4);
            Assert.IsNotNull(got);
            Assert.IsFalse(manager.IsSoundBankLoaded(text), "refused: not a game object");
        }
    }
}
