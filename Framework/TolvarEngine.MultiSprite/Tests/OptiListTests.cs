using NUnit.Framework;
using TolvarEngine.MultiSprites;

namespace TolvarEngineMultiSpriteTests
{
    public class OptiListTests
    {
        class Item { }

        [Test]
        public void ANewListHasThirtyTwoSlotsAndGrowsToExactlyTheLengthAsked()
        {
            OptiList<Item> list = new OptiList<Item>();
            Assert.AreEqual(32, list.Length);
            Assert.AreEqual(32, list.Capacity);
            Item kept = list[31];
            Assert.IsNotNull(kept);
            list.Resize(40);
            Assert.AreEqual(40, list.Capacity, "no doubling");
            Assert.AreSame(kept, list[31], "existing elements are kept");
            int created = 0;
            for (int i = 32; i < 40; i++)
                created += list[i] != null ? 1 : 0;
            Assert.AreEqual(8, created);

            OptiList<Item> plain = new OptiList<Item>(false);
            plain.Resize(40);
            Assert.IsNull(plain[0]);
            Assert.IsNull(plain[39], "without creation grown slots stay empty");
        }

        [Test]
        public void ShrinkingKeepsTheCapacityUntilToArrayTrimsIt()
        {
            OptiList<int> list = new OptiList<int>(false);
            list[5] = 55;
            list.Resize(0);
            Assert.AreEqual(32, list.Capacity);
            Assert.AreEqual(55, list[5], "slots past the length stay readable");
            Assert.Throws<System.IndexOutOfRangeException>(() => { int unused = list[32]; });

            list.Resize(3);
            int[] array = list.ToArray();
            Assert.AreEqual(3, array.Length);
            Assert.AreEqual(3, list.Capacity);
            list[1] = 7;
            Assert.AreEqual(7, array[1], "the array is the list's own storage");
            Assert.AreSame(array, list.ToArray(), "a list at its capacity hands out the same array");
            list.Resize(0);
            list.Resize(3);
            Assert.AreSame(array, list.ToArray(), "sizes that repeat allocate nothing");
        }
    }
}
