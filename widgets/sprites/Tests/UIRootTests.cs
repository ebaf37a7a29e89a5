using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsSpritesTests
{
    [TestFixture]
    public class UIRootTests
    {
        GameObject made;

        [TestFixtureSetUp]
        public void StartScreen()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
        }

        [TearDown]
        public void DestroyMade()
        {
            if (made != null)
                Engine.DestroyImmediate(made.GetInstanceID());
            Engine.SetScreenSize(1024, 768);
        }

        UIRoot MakeRoot()
        {
            made = Engine.CreateGameObject("root");
            return (UIRoot)Engine.AddScriptComponent(made, typeof(UIRoot));
        }

        [TestCase(1136, 640, false, 640)]
        [TestCase(2048, 1536, false, 1536)]
        [TestCase(2048, 1600, false, 1536)]
        [TestCase(480, 300, false, 320)]
        [TestCase(640, 1136, true, 2016)]
        [TestCase(640, 1136, false, 1136)]
        public void AFlexibleRootTakesTheScreenHeightWithinItsLimits(int width, int height, bool shrink, int expected)
        {
            Engine.SetScreenSize(width, height);
            UIRoot root = MakeRoot();
            root.shrinkInPortrait = shrink;
            Assert.AreEqual(expected, root.activeHeight);
        }

        [Test]
        public void TheRootScalesItsHierarchyToTheVirtualScreen()
        {
            Engine.SetScreenSize(1136, 640);
            UIRoot root = MakeRoot();
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
            Assert.AreEqual(2f / 640f, root.transform.localScale.x);
            Assert.AreEqual(2f / 640f, root.transform.localScale.z);
        }

        [TestCase(UIRoot.Scaling.FixedHeight, 1536, 0.46875f)]
        [TestCase(UIRoot.Scaling.FixedHeightOnMobiles, 720, 1f)]
        [TestCase(UIRoot.Scaling.Flexible, 1, 160f)]
        [TestCase(UIRoot.Scaling.Flexible, 3072, 0.5f)]
        [TestCase(UIRoot.Scaling.Flexible, 700, 1f)]
        public void PixelSizeAdjustmentScalesToTheVirtualScreen(UIRoot.Scaling style, int height, float expected)
        {
            UIRoot root = MakeRoot();
            root.scalingStyle = style;
            Assert.AreEqual(expected, root.GetPixelSizeAdjustment(height), "a height below 2 counts as 2");
        }

        [Test]
        public void AFixedRootOnA1536PixelScreen()
        {
            Engine.SetScreenSize(2048, 1536);
            UIRoot root = MakeRoot();
            root.scalingStyle = UIRoot.Scaling.FixedHeight;
            Assert.AreEqual(720, root.activeHeight);
            Assert.AreEqual(0.46875f, root.pixelSizeAdjustment);
            Assert.AreEqual(0.46875f, UIRoot.GetPixelSizeAdjustment(root.gameObject));
        }

        [Test]
        public void ANullBroadcastParameterSendsNothing()
        {
            UIRoot root = MakeRoot();
            string[] logged = Engine.LoggedDuring(() => UIRoot.Broadcast("OnSomething", null))
                .Where(line => line.Contains(" ERROR ")).ToArray();
            Assert.AreEqual(1, logged.Length);
            StringAssert.EndsWith("TolvarEngine.Debug - " + WidgetSpritesTexts.NullBroadcastParameterError, logged[0].TrimEnd('\n'));
            Assert.IsTrue(UIRoot.list.Contains(root));
        }
    }
}
