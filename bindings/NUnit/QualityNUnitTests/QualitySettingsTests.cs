using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

#pragma warning disable 618 // currentLevel is tested as it is

namespace QualityNUnitTests
{
    // QualitySettings over the engine's quality settings manager at its six default levels.
    [TestFixture]
    public class QualitySettingsTests
    {
        [SetUp]
        public void DefaultLevels()
        {
            Engine.ResetQualitySettings();
        }

        [Test]
        public void NamesAreTheLevelsInOrder()
        {
            CollectionAssert.AreEqual(new[] { "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic" }, QualitySettings.names);
            Assert.AreEqual(5, QualitySettings.GetQualityLevel());
            Assert.AreEqual(QualityLevel.Fantastic, QualitySettings.currentLevel);
        }

        [Test]
        public void OverloadsPassTheirDefaults()
        {
            QualitySettings.SetQualityLevel(2);
            Assert.AreEqual(2, QualitySettings.GetQualityLevel());
            QualitySettings.IncreaseLevel();
            Assert.AreEqual(3, QualitySettings.GetQualityLevel());
            QualitySettings.DecreaseLevel();
            QualitySettings.DecreaseLevel(true);
            Assert.AreEqual(1, QualitySettings.GetQualityLevel());
            QualitySettings.currentLevel = QualityLevel.Beautiful;
            Assert.AreEqual(4, QualitySettings.GetQualityLevel());
        }

        // (requested, reached): the manager clamps the index into the list.
        [TestCase(-3, 0)]
        [TestCase(9, 5)]
        [TestCase(3, 3)]
        public void LevelsAreClampedIntoTheList(int requested, int reached)
        {
            QualitySettings.SetQualityLevel(requested, false);
            Assert.AreEqual(reached, QualitySettings.GetQualityLevel());
        }

        [Test]
        public void StepsStopAtBothEnds()
        {
            QualitySettings.SetQualityLevel(5, false);
            QualitySettings.IncreaseLevel();
            Assert.AreEqual(5, QualitySettings.GetQualityLevel());
            QualitySettings.SetQualityLevel(0, false);
            QualitySettings.DecreaseLevel();
            Assert.AreEqual(0, QualitySettings.GetQualityLevel());
        }

        [Test]
        public void SettersChangeOnlyTheCurrentLevel()
        {
            QualitySettings.SetQualityLevel(3, false);
            QualitySettings.pixelLightCount = 3;
            QualitySettings.shadowDistance = 55.0f;
            QualitySettings.lodBias = 1.5f;
            QualitySettings.softVegetation = true;
            QualitySettings.shadowCascade4Split = new Vector3(0.1f, 0.2f, 0.4f);
            QualitySettings.blendWeights = BlendWeights.FourBones;
            QualitySettings.anisotropicFiltering = AnisotropicFiltering.ForceEnable;
            QualitySettings.shadowProjection = ShadowProjection.CloseFit;
            Assert.AreEqual(3, QualitySettings.pixelLightCount);
            Assert.AreEqual(55.0f, QualitySettings.shadowDistance);
            Assert.AreEqual(1.5f, QualitySettings.lodBias);
            Assert.IsTrue(QualitySettings.softVegetation);
            Assert.AreEqual(new Vector3(0.1f, 0.2f, 0.4f), QualitySettings.shadowCascade4Split);
            Assert.AreEqual(BlendWeights.FourBones, QualitySettings.blendWeights);
            Assert.AreEqual(AnisotropicFiltering.ForceEnable, QualitySettings.anisotropicFiltering);
            Assert.AreEqual(ShadowProjection.CloseFit, QualitySettings.shadowProjection);

            QualitySettings.SetQualityLevel(2, false);
            Assert.AreNotEqual(55.0f, QualitySettings.shadowDistance, "another level");
            QualitySettings.SetQualityLevel(3, false);
            Assert.AreEqual(55.0f, QualitySettings.shadowDistance, "kept by its level");
        }

        [Test]
        public void ColourSpacesAnswerGammaByDefault()
        {
            Assert.AreEqual(ColorSpace.Gamma, QualitySettings.activeColorSpace);
        }

        // (requested, stored): the device keeps -1 .. 10 frames in flight.
        [TestCase(-5, -1)]
        [TestCase(25, 10)]
        [TestCase(3, 3)]
        public void QueuedFramesAreClampedOnTheDevice(int requested, int stored)
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            QualitySettings.maxQueuedFrames = requested;
            Assert.AreEqual(stored, QualitySettings.maxQueuedFrames);
        }
    }
}
