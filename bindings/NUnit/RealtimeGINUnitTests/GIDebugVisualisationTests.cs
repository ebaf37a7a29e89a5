using DerudTesting;
using NUnit.Framework;
using VuzerArovedInternal;
using NAssert = NUnit.Framework.Assert;

namespace RealtimeGINUnitTests
{
    // The debug overlay's controls as script code sees them; the choice of objects is the
    // engine's own tests' concern.
    [TestFixture]
    public class GIDebugVisualisationTests : RealtimeGIFixture
    {
        [SetUp]
        public void BeginOverlayTest()
        {
            GIDebugVisualisation.StopCycleMode();
            GIDebugVisualisation.texType = GITextureType.Irradiance;
        }

        [TearDown]
        public void EndOverlayTest()
        {
            GIDebugVisualisation.StopCycleMode();
            GIDebugVisualisation.texType = GITextureType.Irradiance;
        }

        [Test]
        public void CyclingPlaysPausesAndStops()
        {
            NAssert.IsFalse(GIDebugVisualisation.cycleMode);
            GIDebugVisualisation.PlayCycleMode();
            NAssert.IsTrue(GIDebugVisualisation.cycleMode);
            NAssert.IsFalse(GIDebugVisualisation.pauseCycleMode);
            GIDebugVisualisation.PauseCycleMode();
            NAssert.IsTrue(GIDebugVisualisation.pauseCycleMode);
            NAssert.IsTrue(GIDebugVisualisation.cycleMode, "paused, still cycling");
            GIDebugVisualisation.PlayCycleMode();
            NAssert.IsFalse(GIDebugVisualisation.pauseCycleMode);
            GIDebugVisualisation.PauseCycleMode();
            GIDebugVisualisation.StopCycleMode();
            NAssert.IsFalse(GIDebugVisualisation.cycleMode);
            NAssert.IsFalse(GIDebugVisualisation.pauseCycleMode);
        }

        // Stored unchecked: a kind the runtime does not build only shows nothing.
        [TestCase(GITextureType.Albedo)]
        [TestCase(GITextureType.InputWorkspace)]
        [TestCase((GITextureType)99)]
        public void TheTextureTypeReadsBackAsSet(GITextureType type)
        {
            NAssert.AreEqual(GITextureType.Irradiance, GIDebugVisualisation.texType);
            GIDebugVisualisation.texType = type;
            NAssert.AreEqual(type, GIDebugVisualisation.texType);
        }

        [Test]
        public void StepsAndResetsWithoutAnythingToShowChangeNothing()
        {
            GIDebugVisualisation.CycleSkipInstances(3);
            GIDebugVisualisation.CycleSkipSystems(-2);
            GIDebugVisualisation.ResetRuntimeInputTextures();
            Engine.SetRealtimeGIRuntime(false);
            GIDebugVisualisation.ResetRuntimeInputTextures();
            NAssert.IsFalse(GIDebugVisualisation.cycleMode);
        }
    }
}
