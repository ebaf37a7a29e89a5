using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class SoundTriggerTests : MotionFixture
    {
        float savedVolume;

        [SetUp]
        public void KeepVolume()
        {
            savedVolume = WidgetTools.soundVolume;
        }

        [TearDown]
        public void RestoreVolume()
        {
            WidgetTools.soundVolume = savedVolume;
        }

        [Test]
        public void ASoundVolumeSliderShowsTheVolumeAndWritesEveryChangeBack()
        {
            WidgetTools.soundVolume = 0.25f;
            GameObject go = Make("volume");
            UISlider slider = Add<UISlider>(go);
            Add<UISoundVolume>(go);
            Assert.AreEqual(0.25f, slider.value, "the current volume when it wakes");
            slider.value = 0.75f;
            Assert.AreEqual(0.75f, WidgetTools.soundVolume);
            slider.value = 0f;
            Assert.AreEqual(0f, WidgetTools.soundVolume);
        }
    
        // Every play sets the pitch of the listener's source: a sound trigger of its own pitch
        // leaves its mark there.
        [Test]
        public void AHoverEnterSoundPlaysOnceForTwoHoverStartsAndNotForADisabledButton()
        {
            WidgetTools.soundVolume = 1f;
            GameObject ear = Make("ear");
            ear.AddComponent<AudioListener>();
            GameObject button = Make("button");
            UIPlaySound sound = Add<UIPlaySound>(button);
            sound.audioClip = AudioClip.Create("click", 10, 1, 44100, false);
            sound.trigger = UIPlaySound.Trigger.OnHoverEnter;
            sound.pitch = 1.5f;
            button.SendMessage("OnHover", true);
            AudioSource source = ear.GetComponent<AudioSource>();
            Assert.IsNotNull(source, "the first hover start plays");
            Assert.AreEqual(1.5f, source.pitch);
            source.pitch = 1f;
            button.SendMessage("OnHover", true);
            Assert.AreEqual(1f, source.pitch, "a repeated hover start plays nothing");
            button.SendMessage("OnHover", false);
            UIButton disabled = Add<UIButton>(button);
            disabled.isEnabled = false;
            button.SendMessage("OnHover", true);
            Assert.AreEqual(1f, source.pitch, "a disabled button plays nothing");
            Object.DestroyImmediate(sound.audioClip);
        }
    }
}
