using System;
using System.Collections.Generic;
using AppScreens;
using AppSound;
using AppUI;
using AppAudioTestSupport;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    // An audio manager that keeps each bank load's callback for the test to answer.
    public class HeldBankLoads : StandInAudioManager
    {
        public readonly List<string> requested = new List<string>();
        public readonly List<Action> pending = new List<Action>();
        public readonly List<string> played = new List<string>();

        public override void LoadSoundBank<TCat>(RDataAndEnum<TCat> item, Action<RDataAndEnum<TCat>> callback)
        {
            requested.Add(item.first.GUID);
            pending.Add(() => callback(item));
        }

        public void Answer(int index) { pending[index](); }

        public override void LoadSoundBanks(List<RData> banks, Action<List<RData>> callback) { throw new NotSupportedException(); }
        public override IAudioObject PlaySound(string name, float volume, float delay, float startTime) { played.Add(name); return null; }
    }

    [TestFixture]
    public class StarterTests : ScreensFixture
    {
        static ESoundBankMap map;
        HeldBankLoads audio;

#pragma warning disable 618
        [SetUp]
        public void MakeBanks()
        {
            if (map == null)
            {
                map = ScriptableObject.CreateInstance<ESoundBankMap>();
                foreach (ESound bank in new[] { ESound.Music, ESound.Interface })
                {
                    RData reference = new RData("Sound/Banks", bank.ToString(), typeof(GameObject));
                    reference.RDataGUID = "bank-" + bank;
                    map.Set(bank, new RDataAndSoundCategory { first = reference });
                }
            }
            loader.Assets[ESoundBankMap.AssetGuid] = map;
            audio = Add<HeldBankLoads>(Make("audio"));
            ScreenPrefab(EScreen.MAIN_MENU, typeof(UIScreen));
        }

        ManagerLauncher Launcher()
        {
            return Add<ManagerLauncher>(Make("launcher"));
        }

        void AssertBanksThenMenu()
        {
            Assert.AreEqual(new[] { "bank-Music" }, audio.requested.ToArray(), "the music bank alone first");
            Frames(3);
            audio.Answer(0);
            Assert.AreEqual(new[] { "bank-Music", "bank-Interface" }, audio.requested.ToArray());
            Idle();
            Assert.AreEqual("none", Current(), "no screen after the music bank alone");
            audio.Answer(1);
            Idle();
            Assert.AreEqual("MainMenu", Current());
            Assert.AreEqual(2, audio.requested.Count, "each bank once");
        }

        [Test]
        public void ALauncherThatFinishedFirstIsTakenAtOnce()
        {
            ManagerLauncher launcher = Launcher();
            FramesUntil(() => launcher.IsInit, "the launch");
            Add<Starter>(Make("starter"));
            Frames(1);
            AssertBanksThenMenu();
        }

        [Test]
        public void ALauncherStillRunningIsWaitedFor()
        {
            ManagerLauncher launcher = Launcher();
            Add<Starter>(Make("starter"));
            Frames(1);
            Assert.IsFalse(launcher.IsInit);
            CollectionAssert.IsEmpty(audio.requested, "nothing before the launch");
            FramesUntil(() => launcher.IsInit, "the launch");
            Frames(1);
            AssertBanksThenMenu();
        }

        [Test]
        public void AStarterGoneBeforeTheLaunchLoadsNothing()
        {
            ManagerLauncher launcher = Launcher();
            GameObject starter = Make("starter");
            Add<Starter>(starter);
            Frames(1);
            Engine.DestroyImmediate(starter.GetInstanceID());
            FramesUntil(() => launcher.IsInit, "the launch");
            Frames(2);
            CollectionAssert.IsEmpty(audio.requested);
        }
#pragma warning restore 618
    }
}
