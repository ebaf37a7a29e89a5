using System;
using AudioKit;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AudioKitTests
{
    [TestFixture]
    public class PlayTests : AudioKitFixture
    {
        [Test]
        public void APlayTakesAPooledObjectAndGivesItBackAtTheEnd()
        {
            Item("beep", ConstantClip("beep", 0.1f, 0.5f));
            AudioObject played = PlayHere("beep", 1);
            Assert.IsNotNull(played);
            Assert.AreEqual("beep", played.audioID);
            CollectionAssert.Contains(RegisteredComponentController.GetAllOfType<AudioObject>(), played);
            Assert.IsTrue(AudioController.IsPlaying("beep"));
            PoolableObject poolable = played.GetComponent<PoolableObject>();
            Assert.IsNotNull(poolable.Pool);
            Step(15);
            Assert.IsFalse(played.IsPlaying());
            Assert.IsTrue(poolable.IsDeactivated(), "given back to the pool");
            CollectionAssert.DoesNotContain(RegisteredComponentController.GetAllOfType<AudioObject>(), played);
        }

        // An authored item without an audio ID can never be asked for: it is left out of the
        // lookup with a warning naming its category, and the controller's other items still play.
        [Test]
        public void AnAuthoredItemWithoutAudioIDIsLeftOutAndTheOthersStillPlay()
        {
            AudioItem unnamed = new AudioItem { Name = null, subItems = new[] { new AudioSubItem { Clip = ConstantClip("unnamed", 0.1f, 0.5f) } } };
            AudioItem beep = new AudioItem { Name = "beep", subItems = new[] { new AudioSubItem { Clip = ConstantClip("beep", 0.1f, 0.5f) } } };
            category.AudioItems = new[] { unnamed, beep };
            controller._InvalidateCategories();
            AudioObject played = null;
            string[] warnings = Logged(LogType.Warning, () => played = PlayHere("beep", 1));
            Assert.IsNotNull(played);
            Assert.AreEqual("beep", played.audioID);
            Assert.AreSame(beep, AudioController.GetAudioItem("beep"));
            Assert.AreSame(category, unnamed.category, "still made part of its category");
            Assert.AreEqual(1, warnings.Length, string.Join("\n", warnings));
            StringAssert.Contains("Effects", warnings[0]);
        }

        // An audio object that also counts as playing while something of its own goes on.
        class HeldAudioObject : AudioObject
        {
            public bool held;
            public override bool IsPlaying() { return held || base.IsPlaying(); }
        }

        // The kit asks the object itself whether it still plays: a kind of object that says so
        // is kept after its sources end, and given back once it no longer does.
        [Test]
        public void AnObjectThatStillCountsAsPlayingIsNotGivenBack()
        {
            GameObject held = Make("held audio object");
            held.AddComponent<AudioSource>().playOnAwake = false;
            Add<PoolableObject>(held);
            Add<HeldAudioObject>(held);
            controller.AudioObjectPrefab = held;
            Item("beep", ConstantClip("beep", 0.1f, 0.5f));
            HeldAudioObject played = (HeldAudioObject)PlayHere("beep", 1);
            PoolableObject poolable = played.GetComponent<PoolableObject>();
            played.held = true;
            Step(15);
            Assert.IsFalse(played.IsPrimaryPlaying(), "the clip has ended");
            Assert.IsTrue(AudioController.IsPlaying("beep"));
            Assert.IsFalse(poolable.IsDeactivated(), "kept");
            played.held = false;
            Step(2);
            Assert.IsFalse(AudioController.IsPlaying("beep"));
            Assert.IsTrue(poolable.IsDeactivated(), "given back to the pool");
        }

        // Without a sub-item the whole clip is used.
        [Test]
        public void WithoutASubItemTheClipLengthIsTheWholeClip()
        {
            GameObject bare = Make("bare audio object");
            AudioSource source = bare.AddComponent<AudioSource>();
            source.playOnAwake = false;
            AudioObject audioObject = Add<AudioObject>(bare);
            source.clip = ConstantClip("whole", 0.5f, 0.5f);
            Assert.IsNull(audioObject.subItem);
            Assert.AreEqual(0.5f, audioObject.clipLength, 1e-4f);
            Assert.AreEqual(0.5f, audioObject.timeUntilEnd, 1e-4f);
            source.clip = null;
            Assert.AreEqual(0, audioObject.clipLength);
        }

        [Test]
        public void TheVolumeChainIsTheProductRaisedToThePower1point6()
        {
            AudioClip clip = ConstantClip("level", 1, 0.5f);
            category.Volume = 0.5f;
            Item("quiet", clip).Volume = 0.8f;
            AudioObject played = PlayHere("quiet", 1);
            Assert.AreEqual((float)Math.Pow(0.4, 1.6), played.primaryAudioSource.volume, 1e-5f);
            float[] kit = Render(20);
            played.Stop(0);

            GameObject plain = Make("reference");
            AudioSource reference = plain.AddComponent<AudioSource>();
            reference.clip = clip;
            reference.Play();
            float[] full = Render(20);
            double ratio = Rms(kit, 4000, 4000) / Rms(full, 4000, 4000);
            Assert.AreEqual(Math.Pow(0.4, 1.6), ratio, Math.Pow(0.4, 1.6) * 0.01);
        }

        [Test]
        public void AReplayWithinTheMinimumTimeIsDroppedButAScheduledOneIsKept()
        {
            Item("click", ConstantClip("click", 0.5f, 0.5f));
            Step(1);
            Assert.IsNotNull(PlayHere("click", 1));
            Step(5);
            Assert.IsNull(PlayHere("click", 1), "0.05 s later");
            Assert.IsNotNull(AudioController.PlayScheduled("click", AudioSettings.dspTime + 0.1, Vector3.zero, null, 1, 0));
            Step(11);
            Assert.IsNotNull(PlayHere("click", 1), "0.11 s after the scheduled one");
        }

        [Test]
        public void AtTheInstanceLimitTheOldestFadesAndPastItTheOldestIsCut()
        {
            AudioItem item = Item("limited", ConstantClip("a", 2, 0.1f), ConstantClip("b", 2, 0.1f), ConstantClip("c", 2, 0.1f));
            item.MaxInstanceCount = 2;
            item.PickMode = AudioPickSubItemMode.Sequence;
            AudioObject first = PlayHere("limited", 1);
            Step(20);
            AudioObject second = PlayHere("limited", 1);
            Step(20);
            AudioObject third = PlayHere("limited", 1);
            Assert.IsNotNull(third);
            Assert.IsTrue(first.isFadingOutOrScheduled, "the oldest fades out");
            Assert.IsFalse(second.isFadingOutOrScheduled);
            Step(25);
            Assert.IsFalse(first.IsPlaying(), "0.2 s fade");
            Assert.AreEqual(2, AudioController.GetPlayingAudioObjectsCount("limited", false));

            AudioController.StopAll(0);
            Step(2);
            item.PickMode = AudioPickSubItemMode.AllSimultaneously;
            Step(20);
            Assert.IsNotNull(PlayHere("limited", 1));
            Assert.AreEqual(3, AudioController.GetPlayingAudioObjectsCount("limited", false));
            Step(20);
            Assert.IsNotNull(PlayHere("limited", 1));
            Step(1);
            // 3 playing > 2: the oldest is cut at once, then three more start.
            Assert.AreEqual(5, AudioController.GetPlayingAudioObjectsCount("limited", false));
        }

        [Test]
        public void PickModesInOrderAndTheSingleSubItemRule()
        {
            AudioItem item = Item("seq", ConstantClip("a", 1, 0.1f), ConstantClip("b", 1, 0.1f), ConstantClip("c", 1, 0.1f));
            item._NormalizeSubItems();
            item.PickMode = AudioPickSubItemMode.Sequence;
            int[] order = new int[5];
            for (int i = 0; i < 5; ++i)
                order[i] = controller._ChooseSubItems(item, null)[0]._subItemID;
            CollectionAssert.AreEqual(new[] { 0, 1, 2, 0, 1 }, order);

            item.PickMode = AudioPickSubItemMode.SequenceWithRandomStart;
            item._lastChosen = -1;
            int start = controller._ChooseSubItems(item, null)[0]._subItemID;
            Assert.AreEqual((start + 1) % 3, controller._ChooseSubItems(item, null)[0]._subItemID);

            item.PickMode = AudioPickSubItemMode.Disabled;
            Assert.IsNull(controller._ChooseSubItems(item, null));
            AudioItem single = Item("single", ConstantClip("s", 1, 0.1f));
            single.PickMode = AudioPickSubItemMode.Disabled;
            Assert.AreEqual(1, controller._ChooseSubItems(single, null).Length);
            item.PickMode = AudioPickSubItemMode.AllSimultaneously;
            Assert.AreEqual(3, controller._ChooseSubItems(item, null).Length);
        }

        // (mode, last chosen, expected shares of sub-items 0, 1, 2) over 20,000 seeded draws of
        // weights 1, 1, 2.
        [TestCase(AudioPickSubItemMode.RandomNotSameTwice, 2, 0.5, 0.5, 0.0)]
        [TestCase(AudioPickSubItemMode.RandomNotSameTwice, 0, 0.0, 1.0 / 3, 2.0 / 3)]
        [TestCase(AudioPickSubItemMode.Random, 2, 0.25, 0.25, 0.5)]
        [TestCase(AudioPickSubItemMode.RandomNotSameTwiceOddsEvens, 1, 1.0 / 3, 0.0, 2.0 / 3)]
        public void RandomModesDrawByTheirShares(AudioPickSubItemMode mode, int last, double share0, double share1, double share2)
        {
            AudioItem item = Item("random", ConstantClip("a", 1, 0.1f), ConstantClip("b", 1, 0.1f), ConstantClip("c", 1, 0.1f));
            item.subItems[2].Probability = 2;
            item._NormalizeSubItems();
            item.PickMode = mode;
            VuzerAroved.Random.seed = 1234;
            int[] counts = new int[3];
            const int draws = 20000;
            for (int i = 0; i < draws; ++i)
            {
                item._lastChosen = last;
                ++counts[controller._ChooseSubItems(item, null)[0]._subItemID];
            }
            double[] expected = { share0, share1, share2 };
            for (int i = 0; i < 3; ++i)
                Assert.AreEqual(expected[i], counts[i] / (double)draws, 0.015, "sub-item " + i);
        }

        [Test]
        public void APausedScheduledStartResumesWithTheTimeThatWasLeft()
        {
            Item("later", ConstantClip("later", 1, 0.5f));
            Step(1);
            double scheduled = AudioSettings.dspTime + 3;
            AudioObject played = AudioController.PlayScheduled("later", scheduled, Vector3.zero, null, 1, 0);
            Assert.IsTrue(played.IsPlaying(), "a pending start counts as playing");
            played.Pause();
            float[] pausedOutput = Render(1000);
            Assert.AreEqual(-1, FirstFrameAbove(pausedOutput, 0, 0.01f), "silent while paused");
            double resumed = AudioSettings.dspTime;
            played.Unpause();
            Assert.AreEqual(resumed + 3, played.scheduledPlayingAtDspTime, 1e-9);
            float[] output = Render(400);
            Assert.AreEqual(3 * kRate, FirstFrameAbove(output, 0, 0.01f));
        }

        [Test]
        public void StopFadesByTheSubItemOrCutsAtOnce()
        {
            AudioItem item = Item("fading", ConstantClip("fading", 5, 0.5f));
            item.subItems[0].FadeOut = 0.5f;
            item.MinTimeBetweenPlays = 0;
            AudioObject played = PlayHere("fading", 1);
            Step(10);
            played.Stop();
            Assert.IsTrue(played.IsPlaying());
            Step(30);
            Assert.IsTrue(played.IsPlaying(), "still fading");
            Assert.Less(played.primaryAudioSource.volume, 0.5f);
            Step(25);
            Assert.IsFalse(played.IsPlaying());
            Assert.IsTrue(played.GetComponent<PoolableObject>().IsDeactivated());

            AudioObject cut = PlayHere("fading", 1);
            Step(2);
            cut.Stop(0);
            Assert.IsFalse(cut.IsPlaying());
        }

        [Test]
        public void ADelayedStopWaitsThenFadesAndAPausedObjectStopsAtOnce()
        {
            Item("long", ConstantClip("long", 10, 0.5f)).MinTimeBetweenPlays = 0;
            AudioObject played = PlayHere("long", 1);
            played.Stop(1, 2);
            Step(190);
            Assert.IsFalse(played.isFadingOutOrScheduled);
            Step(20);
            Assert.IsTrue(played.isFadingOut);
            Step(110);
            Assert.IsFalse(played.IsPlaying());

            AudioObject paused = PlayHere("long", 1);
            paused.Pause();
            paused.Stop(1, 2);
            Assert.IsFalse(paused.IsPlaying());
        }

        [Test]
        public void APauseWithFadeUndoneWithinItsTimeNeverTakesEffect()
        {
            Item("music box", ConstantClip("box", 10, 0.5f));
            AudioObject played = PlayHere("music box", 1);
            Step(5);
            played.Pause(1);
            Assert.IsTrue(played.IsPaused(true));
            Assert.IsFalse(played.IsPaused(false));
            Step(50);
            played.Unpause();
            Step(100);
            Assert.IsTrue(played.IsPlaying());
            Assert.IsFalse(played.IsPaused(true));
            Assert.AreEqual(AudioObject.TransformVolume(1), played.primaryAudioSource.volume, 1e-5f, "back at full level");
        }

        // Resumed with a fade-in while the pause still fades out: the fade-out is gone, the level
        // climbs from where it was back to full and the sound plays on.
        [TestCase(0.25f)]
        [TestCase(0.5f)]
        [TestCase(2f)]
        public void AnUnpauseWithFadeInDuringAPausesFadeOutKeepsPlaying(float fadeIn)
        {
            Item("music box", ConstantClip("box", 10, 0.5f));
            AudioObject played = PlayHere("music box", 1);
            Step(5);
            played.Pause(1);
            Step(50);
            float reached = played.primaryAudioSource.volume;
            Assert.Less(reached, AudioObject.TransformVolume(1), "fading out");
            played.Unpause(fadeIn);
            Assert.IsFalse(played.isFadingOutOrScheduled, "the pause's fade-out is removed");
            Step(1);
            Assert.AreEqual(reached, played.primaryAudioSource.volume, 0.05f, "no jump in level");
            Step(250);
            Assert.IsTrue(played.IsPlaying());
            Assert.IsFalse(played.IsPaused(true));
            Assert.IsFalse(played.GetComponent<PoolableObject>().IsDeactivated());
            Assert.AreEqual(AudioObject.TransformVolume(1), played.primaryAudioSource.volume, 1e-5f, "back at full level");
        }

        [Test]
        public void ALoopSequenceSchedulesEachNextSubItemSampleExactlyWithItsOverlap()
        {
            AudioItem item = Item("sequence", ConstantClip("a", 2, 0.1f), ConstantClip("b", 2, 0.2f), ConstantClip("c", 2, 0.4f));
            item.Loop = LoopMode.LoopSequence;
            item.LoopSequenceOverlap = 0.5f;
            item.PickMode = AudioPickSubItemMode.StartLoopSequenceWithFirst;
            Step(1);
            double started = AudioSettings.dspTime;
            AudioObject played = PlayHere("sequence", 1);
            float[] output = Render(500);
            int startFrame = FirstFrameAbove(output, 0, 0.001f);
            Assert.AreEqual(0, startFrame, "started at the current DSP time: {0}", started);
            // a alone is 0.1; b joins 1.5 s after a's start, c 1.5 s after b's (each side carries
            // a mono source at 1/sqrt(2)).
            int bJoins = FirstFrameAbove(output, 0, 0.15f);
            Assert.AreEqual(3 * kRate / 2, bJoins);
            int cJoins = FirstFrameAbove(output, bJoins, 0.35f);
            Assert.AreEqual(3 * kRate, cJoins);
            Assert.IsTrue(played.IsPlaying());
            played.Stop(0);
        }

        [Test]
        public void AMutedSoundPlaysSilentlyWhileMusicStaysAudible()
        {
            Item("effect", ConstantClip("effect", 2, 0.5f));
            Item("tune", ConstantClip("tune", 2, 0.5f));
            AudioController.MuteSound(true);
            AudioObject effect = PlayHere("effect", 1);
            AudioObject music = AudioController.PlayMusic("tune", Vector3.zero, null, 1, 0, 0);
            Assert.IsTrue(effect.IsPlaying());
            Assert.AreEqual(0f, effect.primaryAudioSource.volume);
            Assert.AreEqual(1f, music.primaryAudioSource.volume);
            AudioController.MuteSound(false);
            Assert.AreEqual(1f, effect.primaryAudioSource.volume);
            AudioController.SetGlobalVolume(0);
            Assert.IsNull(PlayHere("effect", 1));
        }

        [Test]
        public void AnEqualPowerCrossFadeKeepsThePowerWithinHalfADecibel()
        {
            controller.EqualPowerFades = true;
            controller.musicCrossFadeTime = 1;
            Item("first", NoiseClip("first", 4, 0.3f, 1));
            Item("second", NoiseClip("second", 4, 0.3f, 2));
            AudioController.PlayMusic("first", Vector3.zero, null, 1, 0, 0);
            float[] before = Render(50);
            AudioController.PlayMusic("second", Vector3.zero, null, 1, 0, 0);
            float[] fade = Render(100);
            double reference = Rms(before, 0, 24000);
            for (int window = 0; window < 10; ++window)
            {
                double rms = Rms(fade, window * 4800, 4800);
                Assert.AreEqual(0, 20 * Math.Log10(rms / reference), 0.5, "window " + window);
            }
        }

        [Test]
        public void ABackwardOrLongStepOfTheWallClockIsAStall()
        {
            Step(1);
            double before = AudioController.systemTime;
            AdvanceClock(-5);
            Step(1);
            Assert.AreEqual(before, AudioController.systemTime, 1e-9, "the wall clock set back");
            AdvanceClock(60);
            Step(1);
            Assert.AreEqual(before, AudioController.systemTime, 1e-9, "a suspended application");
            Step(1);
            Assert.AreEqual(before + kStep, AudioController.systemTime, 1e-6);
        }

        [Test]
        public void EqualPowerFadesMakeAHalfWayFaderAnAmplitudeOfSineQuarterPi()
        {
            Item("half", ConstantClip("half", 2, 0.1f));
            AudioObject played = PlayHere("half", 1);
            Assert.AreEqual(0.5f, played._EqualizePowerForCrossfading(0.5f), "linear without equal power");
            controller.EqualPowerFades = true;
            float amplitude = AudioObject.TransformVolume(played._EqualizePowerForCrossfading(0.5f));
            Assert.AreEqual(Math.Sin(Math.PI / 4), amplitude, 1e-5);
        }

        [TestCase(12f, 2f)]
        [TestCase(-12f, 0.5f)]
        [TestCase(7f, 1.4983071f)]
        public void PitchShiftsAreSemitones(float semitones, float factor)
        {
            Assert.AreEqual(factor, AudioObject.TransformPitch(semitones), 1e-5f);
            Assert.AreEqual(semitones, AudioObject.InverseTransformPitch(factor), 1e-4f);
        }
    }
}
