using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The quick setup's detectors and recognizers, and their messages to one target.
    [TestFixture]
    public class QuickSetupTests : GestureFixture
    {
        [Test]
        public void TwoSetupsShareARaycasterAndBuildTheirOwnNodes()
        {
            MakeKit();
            GameObject host = Make("Setup");
            TBQuickSetup first = Add<TBQuickSetup>(host);
            TBQuickSetup second = Add<TBQuickSetup>(host);
            Frame();
            Assert.AreSame(first.raycaster, second.raycaster);
            Assert.AreEqual(1, host.GetComponents<ScreenRaycaster>().Length);
            Assert.AreNotSame(first.Pinch, second.Pinch);
            Assert.AreEqual(6, host.transform.childCount);
            Assert.AreSame(kit, GestureKit.Instance, "the existing kit is kept");
        }

        [Test]
        public void SettingsOfTheCreatedRecognizers()
        {
            MakeKit();
            TBQuickSetup setup = Add<TBQuickSetup>(Make("Setup"));
            Frame();
            Assert.AreEqual(2, setup.DoubleTap.maxSimultaneousGestures, "read while it asked for one tap");
            Assert.AreEqual(2, setup.DoubleTap.requiredTaps);
            Assert.AreEqual(1, setup.Pinch.maxSimultaneousGestures, "no clustering, no pool");
            Assert.AreEqual(2, setup.Pinch.RequiredFingerCount);
            Assert.AreEqual(2, setup.TwoFingerTap.RequiredFingerCount);
            Assert.AreEqual("OnTap", setup.Tap.eventMessageName);
            Assert.AreEqual(TBQuickSetup.DoubleTapMessage, setup.DoubleTap.eventMessageName);
            Assert.AreEqual(TBQuickSetup.TwoFingerDragMessage, setup.TwoFingerDrag.eventMessageName);
            Assert.AreSame(setup.raycaster, setup.Swipe.raycaster);
            Assert.AreSame(setup.raycaster, setup.FingerHover.raycaster);
        }

        [Test]
        public void MessagesGoToTheSetupsObject()
        {
            MakeKit();
            GameObject host = Make("Setup");
            Add<TBQuickSetup>(host);
            GestureReceiver receiver = Add<GestureReceiver>(host);
            Frame();
            Down(0, 100f, 100f);
            Frame();
            Up(0);
            Frame();
            CollectionAssert.Contains(receiver.received, "OnTap 0");
        }
    }
}
