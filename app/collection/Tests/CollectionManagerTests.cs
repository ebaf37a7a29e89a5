using System.Collections.Generic;
using System.IO;
using AppCollection;
using DerudTesting;
using NUnit.Framework;

namespace AppCollectionTests
{
    [TestFixture]
    public class CollectionManagerTests : CollectionFixture
    {
        string Figures(params string[] figures) { return Config(figures); }

        [Test]
        public void TheFirstRunHoldsEveryCatalogueFigureUnownedAndWritesTheFileOnce()
        {
            WriteOverride(Figures(Entry("MINIFIG", 3, "Knight", "s1", ""), Entry("SERIES", 9, "Castle", "s1", ""),
                                  Entry("minifig", 5, "Witch", "s2", ""), Entry("MINIFIG", 8, "Robot", "s2", "")));
            Launch();
            CollectionAssert.AreEqual(new[] { 3, 5, 8 }, Uids());
            foreach (MiniFigData figure in collection.MiniFigCollection)
            {
                Assert.AreEqual(0, figure.Quantity);
                Assert.IsFalse(figure.IsInWishlist);
            }
            Assert.AreEqual(1, savedBroadcasts, "one save at start-up");
            Assert.IsTrue(File.Exists(CollectionFile));
        }

        [Test]
        public void TheMergeKeepsCountsAndWishesTakesNewTextsAndKeepsFiguresThatLeft()
        {
            WriteOverride(Figures(Entry("MINIFIG", 3, "Knight", "s1", "Knight.png"), Entry("MINIFIG", 5, "Witch", "s2", "")));
            Launch();
            collection.SetMiniFigQuantity(3, 7);
            collection.WishMiniFig(5, true);
            CollectionManager.Save();

            WriteOverride(Figures(Entry("MINIFIG", 3, "Sir Knight", "s9", "Knight2.png"), Entry("MINIFIG", 11, "Dragon", "s3", "")));
            Launch();
            CollectionAssert.AreEqual(new[] { 3, 5, 11 }, Uids());
            MiniFigData knight = collection.MiniFigList[3];
            Assert.AreEqual(7, knight.Quantity);
            Assert.AreEqual("Sir Knight", knight.Name);
            Assert.AreEqual("s9", knight.Series);
            StringAssert.EndsWith("/Images/Knight2.png", knight.ImagePath);
            Assert.IsTrue(collection.IsMiniFigInWishlist(5), "a figure gone from the catalogue keeps its data");
            Assert.AreEqual("Witch", collection.MiniFigList[5].Name);
            Assert.AreEqual(0, collection.GetMiniFigQuantity(11));
        }

        [Test]
        public void AWrittenFileReadsBackFieldForField()
        {
            WriteOverride(Figures(Entry("MINIFIG", 1, "Ä knight", "s1", "a.png"), Entry("MINIFIG", 2, "", "", ""), Entry("MINIFIG", -4, "Neg", "s2", "")));
            Launch();
            collection.SetMiniFigQuantity(1, 99);
            collection.WishMiniFig(2, true);
            collection.SetMiniFigQuantity(-4, 1);
            Dictionary<int, MiniFigData> before = collection.MiniFigList;
            CollectionManager.Save();

            File.Delete(CatalogManager.OverrideFile);
            Launch();
            Assert.AreEqual(before.Count, collection.MiniFigList.Count);
            foreach (KeyValuePair<int, MiniFigData> entry in before)
            {
                MiniFigData read = collection.MiniFigList[entry.Key];
                Assert.AreNotSame(entry.Value, read);
                Assert.AreEqual(entry.Value.Uid, read.Uid);
                Assert.AreEqual(entry.Value.Name, read.Name);
                Assert.AreEqual(entry.Value.ImagePath, read.ImagePath);
                Assert.AreEqual(entry.Value.Quantity, read.Quantity);
                Assert.AreEqual(entry.Value.IsInWishlist, read.IsInWishlist);
                Assert.AreEqual(entry.Value.Series, read.Series);
            }
        }

        // (operation, starting quantity, argument, quantity after)
        public static readonly object[] QuantityCases =
        {
            new object[] { "inc", 99, 1, 99 }, new object[] { "inc", 98, 5, 99 }, new object[] { "inc", 0, 1, 1 },
            new object[] { "inc", 50, int.MaxValue, 99 },
            new object[] { "dec", 0, 1, 0 }, new object[] { "dec", 3, 5, 0 }, new object[] { "dec", 3, 1, 2 },
            new object[] { "dec", 3, int.MinValue + 1, 99 },
            new object[] { "set", 4, 100, 4 }, new object[] { "set", 4, -1, 4 }, new object[] { "set", 4, 99, 99 }, new object[] { "set", 4, 0, 0 },
        };

        [TestCaseSource("QuantityCases")]
        public void QuantitiesStayWithinZeroTo99(string operation, int start, int argument, int expected)
        {
            WriteOverride(Figures(Entry("MINIFIG", 1, "Knight", "s1", "")));
            Launch();
            collection.SetMiniFigQuantity(1, start);
            if (operation == "inc")
                collection.IncrementMiniFigQuantity(1, argument);
            else if (operation == "dec")
                collection.DecrementMiniFigQuantity(1, argument);
            else
                collection.SetMiniFigQuantity(1, argument);
            Assert.AreEqual(expected, collection.GetMiniFigQuantity(1));
        }

        [Test]
        public void UnknownUidsChangeNothingAndReadAsDefaults()
        {
            WriteOverride(Figures(Entry("MINIFIG", 1, "Knight", "s1", "")));
            Launch();
            collection.IncrementMiniFigQuantity(2, 1);
            collection.DecrementMiniFigQuantity(2, 1);
            collection.SetMiniFigQuantity(2, 5);
            collection.WishMiniFig(2, true);
            Assert.AreEqual(0, collection.GetMiniFigQuantity(2));
            Assert.IsFalse(collection.IsMiniFigInWishlist(2));
            CollectionAssert.AreEqual(new[] { 1 }, Uids());
        }

        [Test]
        public void QuantitiesOutsideTheirRangeInAStoredFileAreClampedOnLoad()
        {
            WriteOverride(Figures(Entry("MINIFIG", 1, "Low", "s1", ""), Entry("MINIFIG", 2, "High", "s1", ""), Entry("MINIFIG", 3, "Fine", "s1", "")));
            Launch();
            collection.MiniFigList[1].Quantity = -5;
            collection.MiniFigList[2].Quantity = 1000;
            collection.MiniFigList[3].Quantity = 42;
            CollectionManager.Save();
            Launch();
            Assert.AreEqual(0, collection.GetMiniFigQuantity(1));
            Assert.AreEqual(99, collection.GetMiniFigQuantity(2));
            Assert.AreEqual(42, collection.GetMiniFigQuantity(3));
        }

        [Test]
        public void ADamagedFileIsLoggedResetAndMergedAgain()
        {
            WriteOverride(Figures(Entry("MINIFIG", 1, "Knight", "s1", "")));
            Launch();
            collection.SetMiniFigQuantity(1, 5);
            CollectionManager.Save();
            byte[] bytes = File.ReadAllBytes(CollectionFile);
            foreach (int length in new[] { 0, 3, bytes.Length / 2, bytes.Length - 1 })
            {
                byte[] cut = new byte[length];
                System.Array.Copy(bytes, cut, length);
                File.WriteAllBytes(CollectionFile, cut);
                Launch();
                CollectionAssert.AreEqual(new[] { 1 }, Uids(), "cut at " + length);
                Assert.AreEqual(0, collection.GetMiniFigQuantity(1), "cut at " + length);
            }
        }

        [Test]
        public void WithoutFreeSpaceNothingIsMergedOrSaved()
        {
            WriteOverride(Figures(Entry("MINIFIG", 1, "Knight", "s1", "")));
            Launch();
            collection.SetMiniFigQuantity(1, 5);
            CollectionManager.Save();
            byte[] stored = File.ReadAllBytes(CollectionFile);
            savedBroadcasts = 0;

            WriteOverride(Figures(Entry("MINIFIG", 1, "Knight", "s1", ""), Entry("MINIFIG", 2, "Witch", "s1", "")));
            Engine.SetFreeDiskSpace(1024);
            Launch();
            CollectionAssert.AreEqual(new[] { 1 }, Uids());
            Assert.AreEqual(5, collection.GetMiniFigQuantity(1));
            Assert.AreEqual(0, savedBroadcasts);
            CollectionAssert.AreEqual(stored, File.ReadAllBytes(CollectionFile));
        }

        [Test]
        public void AFailedSaveBroadcastsSaveFailedAndKeepsTheCollection()
        {
            WriteOverride(Figures(Entry("MINIFIG", 1, "Knight", "s1", "")));
            Launch();
            collection.SetMiniFigQuantity(1, 5);
            savedBroadcasts = 0;
            string file = CollectionFile;
            File.Delete(file);
            Directory.CreateDirectory(file);
            CollectionManager.Save();
            Assert.AreEqual(0, savedBroadcasts);
            Assert.AreEqual(1, failedBroadcasts);
            Assert.AreEqual(5, collection.GetMiniFigQuantity(1));
        }

        List<int> Uids()
        {
            List<int> uids = new List<int>();
            foreach (MiniFigData figure in collection.MiniFigCollection)
                uids.Add(figure.Uid);
            return uids;
        }
    }
}
