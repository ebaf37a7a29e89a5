using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // One kit per scene, and a kit without a template tracks nothing.
    [TestFixture]
    public class KitLifecycleTests : GestureFixture
    {
        [Test]
        public void ASecondKitRemovesItself()
        {
            GestureKit first = MakeKit();
            GameObject second = Make("Second Kit");
            Add<GestureKit>(second).makePersistent = false;
            Assert.AreSame(first, GestureKit.Instance);
            Frame();
            Assert.IsTrue(second == null, "the newcomer's object is destroyed");
            Assert.AreSame(first, GestureKit.Instance);
        }

        [Test]
        public void WithoutATemplateNoFingerIsTracked()
        {
            GameObject kitObject = Make("Bare Kit");
            GestureKit bare = Add<GestureKit>(kitObject);
            bare.makePersistent = false;
            Assert.IsNull(bare.InputProvider);
            Assert.AreEqual(0, bare.MaxFingers);
            Down(0, 10f, 10f);
            Frame();
            Assert.AreEqual(0, GestureKit.Touches.Count);
        }

        [Test]
        public void InstallingAProviderMakesFreshSlotsAndTellsListeners()
        {
            MakeKit();
            int changes = 0;
            InputProviderChangedHandler count = () => changes++;
            GestureKit.OnInputProviderChanged += count;
            try
            {
                Finger old = GestureKit.GetFinger(0);
                FGInputProvider oldProvider = kit.InputProvider;
                kit.InstallInputProvider(MakeTouchTemplate(2, 0));
                Assert.AreEqual(1, changes);
                Assert.AreEqual(2, kit.MaxFingers);
                Assert.AreNotSame(old, GestureKit.GetFinger(0));
                Frame();
                Assert.IsTrue(oldProvider == null, "the previous provider's object is destroyed");
            }
            finally
            {
                GestureKit.OnInputProviderChanged -= count;
            }
        }
    }
}
