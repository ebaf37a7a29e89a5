using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Engine touches onto slots by finger id.
    [TestFixture]
    public class TouchProviderTests : GestureFixture
    {
        // (slots, offset, finger id, slot that sees it or -1)
        [TestCase(5, 0, 7, -1)]
        [TestCase(5, 3, 7, 4)]
        [TestCase(5, 3, 2, -1)]
        [TestCase(5, 0, 4, 4)]
        [TestCase(5, 0, -1, -1)]
        public void FingerIdsMapOntoSlots(int slots, int offset, int fingerId, int expectedSlot)
        {
            MakeKit(slots, offset);
            Down(fingerId, 10f, 20f);
            Frame();
            for (int slot = 0; slot < slots; ++slot)
                Assert.AreEqual(slot == expectedSlot, GestureKit.GetFinger(slot).IsDown, "slot " + slot);
            Assert.AreEqual(expectedSlot >= 0 ? 1 : 0, GestureKit.Touches.Count);
        }

        [Test]
        public void AnEndedTouchIsUpInItsFrame()
        {
            MakeKit();
            Down(1, 10f, 20f);
            Frame();
            Up(1);
            Frame();
            FGTouchInputProvider provider = (FGTouchInputProvider)kit.InputProvider;
            Assert.IsTrue(provider.HasValidTouch(1), "the ended touch is still in this frame's list");
            Assert.IsFalse(GestureKit.GetFinger(1).IsDown);
            Frame();
            Assert.IsFalse(provider.HasValidTouch(1));
            Assert.AreEqual(0, provider.GetTouch(1).fingerId);
        }

        [Test]
        public void TheSlotsFollowTheProvider()
        {
            MakeKit(3, 0);
            Assert.AreEqual(3, kit.MaxFingers);
            Assert.AreEqual(3, kit.fingers.Length);
            Assert.AreEqual(2, kit.fingers[2].Index);
        }
    }
}
