using System;
using System.IO;
using App;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUtilsTests
{
    [TestFixture]
    public class ArrayHelperTests
    {
        [Test]
        public void DeletingAnElementKeepsTheOthersInOrder()
        {
            int[] array = { 1, 2, 3 };
            ArrayHelper.DeleteArrayElement(ref array, 1);
            CollectionAssert.AreEqual(new[] { 1, 3 }, array);
            int[] single = { 7 };
            ArrayHelper.DeleteArrayElement(ref single, 0);
            Assert.IsEmpty(single);
        }

        [TestCase(1)]
        [TestCase(-1)]
        public void AnIndexOutsideIsWarnedAndChangesNothing(int index)
        {
            int[] single = { 7 };
            int[] before = single;
            Engine.BeginLogCapture();
            try
            {
                ArrayHelper.DeleteArrayElement(ref single, index);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreSame(before, single);
            CollectionAssert.AreEqual(new[] { 7 }, single);
            // The facade's first use may log its own set-up beside the warning.
            int warnings = 0;
            for (int i = 0; i < Engine.LogEntryCount(); ++i)
                if (Engine.LogEntryMessage(i).Contains(UtilTexts.DeleteIndexOutOfRange + index))
                    ++warnings;
            Assert.AreEqual(1, warnings);
        }

        [Test]
        public void ElementsAreFoundByPredicate()
        {
            Assert.IsFalse(ArrayHelper.HasArrayElement<int>(null, i => true));
            Assert.IsFalse(ArrayHelper.HasArrayElement(new int[0], i => true));
            Assert.IsTrue(ArrayHelper.HasArrayElement(new[] { 1, 2, 3 }, i => i == 1));
            Assert.IsFalse(ArrayHelper.HasArrayElement(new[] { 1, 2, 3 }, i => i > 3));
        }

        [Test]
        public void DumpsGoToTheDataFolderReplacingEarlierOnes()
        {
            string name = "dump-" + Guid.NewGuid().ToString("N") + ".txt";
            string path = Path.Combine(Application.persistentDataPath, name);
            try
            {
                ArrayUtil.ToFile(new[] { 1, 2, 3 }, name);
                Assert.AreEqual("1, 2, 3, ", File.ReadAllText(path));
                ArrayUtil.ToFile(new[] { 4, 5, 6 }, name, 2);
                Assert.AreEqual("4, 5, ", File.ReadAllText(path));
                ByteArrayUtil.ToFile(new byte[] { 0xAB, 0x01 }, name);
                Assert.AreEqual("AB 01", File.ReadAllText(path));
            }
            finally
            {
                File.Delete(path);
            }
        }
    }
}
