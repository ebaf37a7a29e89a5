using NUnit.Framework;
using VuzerAroved;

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
    }
}
