using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using App;
using AppExport;
using NUnit.Framework;

namespace AppExportTests
{
    [TestFixture]
    public class PdfDocumentTests
    {
        // The writer never decodes a picture: any bytes stand for one here.
        static readonly byte[] picture = Encoding.GetEncoding("iso-8859-1").GetBytes("\u00ff\u00d8 picture \u00ff\u00d9");

        static string Write(EImageDistribution layout, int pictures, string title = "title", string author = "author")
        {
            MemoryStream stream = new MemoryStream();
            PdfDocument document = new PdfDocument(stream);
            document.Initialize(title, author, layout);
            for (int i = 0; i < pictures; ++i)
                document.AddImage(picture, 1280, 720);
            document.FinalizeAndClose();
            return PdfReading.Text(stream.ToArray());
        }

        [TestCaseSource(typeof(PdfLayout), "All")]
        public void EachLayoutCarriesItsGridSizeAndOrientation(PdfLayout expected)
        {
            EImageDistribution layout = expected.Value;
            Assert.AreEqual(expected.Columns, EnumUtil.GetAttribute<ColumnCountAttribute>(layout).ColumnCount);
            Assert.AreEqual(expected.Rows, EnumUtil.GetAttribute<RowCountAttribute>(layout).RowCount);
            Assert.AreEqual(expected.ImageWidth, EnumUtil.GetAttribute<ImageWidthAttribute>(layout).ImageWidth);
            Assert.AreEqual(expected.ImageHeight, EnumUtil.GetAttribute<ImageHeightAttribute>(layout).ImageHeight);
            PdfDocument document = new PdfDocument(new MemoryStream());
            document.Initialize("", "", layout);
            Assert.AreEqual(expected.Orientation, document.PageOrientation);
            Assert.AreEqual(expected.PageWidth, document.PageWidth);
            Assert.AreEqual(expected.PageHeight, document.PageHeight);
            document.Dispose();
        }

        [TestCaseSource(typeof(PdfLayout), "All")]
        public void CellsFillRowByRowFromTheTopLeftAtTheTablesCorners(PdfLayout layout)
        {
            string text = Write(layout.Value, layout.PerPage + 1);
            List<PdfReading.Placement> placed = PdfReading.Placements(text);
            Assert.AreEqual(layout.PerPage + 1, placed.Count);
            for (int i = 0; i < placed.Count; ++i)
            {
                int cell = i % layout.PerPage;
                Assert.AreEqual(layout.Corners[cell, 0], placed[i].X, "x of picture " + i);
                Assert.AreEqual(layout.Corners[cell, 1], placed[i].Y, "y of picture " + i);
                Assert.AreEqual(layout.ImageWidth, placed[i].Width);
                Assert.AreEqual(layout.ImageHeight, placed[i].Height);
            }
            StringAssert.Contains("/MediaBox [0 0 " + layout.PageWidth + " " + layout.PageHeight + "]", text);
        }

        [Test]
        public void SevenPicturesOnTwoByThreeMakeAFullPageAndAPageWithOne()
        {
            string text = Write(EImageDistribution.TWO_BY_THREE, 7);
            List<PdfReading.Entry> entries = PdfReading.WalkAndCheck(text);
            string firstPage = PdfReading.Object(text, entries, 15);
            StringAssert.Contains("/Type /Page\r\n", firstPage);
            StringAssert.Contains("/Img3 3 0 R /Img5 5 0 R /Img7 7 0 R /Img9 9 0 R /Img11 11 0 R /Img13 13 0 R\r\n", firstPage);
            StringAssert.Contains("/Contents [4 0 R 6 0 R 8 0 R 10 0 R 12 0 R 14 0 R]\r\n", firstPage);
            string secondPage = PdfReading.Object(text, entries, 18);
            StringAssert.Contains("/Img16 16 0 R\r\n", secondPage);
            StringAssert.Contains("/Contents [17 0 R]\r\n", secondPage);
            foreach (int number in new[] { 3, 5, 7, 9, 11, 13, 16 })
            {
                StringAssert.Contains("/Subtype /Image\r\n", PdfReading.Object(text, entries, number));
                StringAssert.Contains(" Do\r\nQ\r\nendstream", PdfReading.Object(text, entries, number + 1));
            }
            string tree = PdfReading.Object(text, entries, 9999);
            StringAssert.Contains("/Kids [15 0 R 18 0 R]\r\n/Count 2\r\n", tree);
            Assert.AreEqual(new[] { "Img3", "Img5", "Img7", "Img9", "Img11", "Img13", "Img16" }, PdfReading.Placements(text).Select(p => p.Name).ToArray());
        }

        [Test]
        public void EveryDocumentHasTenThousandEntriesWithTheUnusedOnesChainedFree()
        {
            MemoryStream stream = new MemoryStream();
            PdfDocument document = new PdfDocument(stream);
            document.Initialize("t", "a", EImageDistribution.TWO_BY_THREE);
            for (int i = 0; i < 7; ++i)
                document.AddImage(picture, 8, 8);
            document.FinalizeAndClose();
            string text = PdfReading.Text(stream.ToArray());
            List<PdfReading.Entry> entries = PdfReading.WalkAndCheck(text);
            Assert.AreEqual(10000, entries.Count);
            Assert.AreEqual(19, entries[0].Offset, "the first free object follows the last page");
            for (int number = 1; number < 10000; ++number)
                Assert.AreEqual(number >= 19 && number <= 9998, entries[number].Free, "entry " + number);
            Assert.AreEqual(PdfReading.StartXRef(text), document.XRefOffset);
            Assert.AreEqual(new[] { 15, 18 }, document.PageObjectNumbers.ToArray());
            Assert.AreEqual(10000, document.XRefEntries.Count);
        }

        // The table written a block at a time holds, byte for byte, each entry's line as the
        // line's format makes it, with a document's largest generation (entry 0) and its offsets
        // of several digits, and ends where the trailer begins.
        [TestCase(0)]
        [TestCase(7)]
        [TestCase(600)]
        public void TheCrossReferenceTableIsEachEntryInItsFixedFormat(int pictures)
        {
            MemoryStream stream = new MemoryStream();
            PdfDocument document = new PdfDocument(stream);
            document.Initialize("t", "a", EImageDistribution.TWO_BY_THREE);
            for (int i = 0; i < pictures; ++i)
                document.AddImage(picture, 8, 8);
            document.FinalizeAndClose();
            string text = PdfReading.Text(stream.ToArray());
            StringBuilder expected = new StringBuilder("xref\r\n0 ").Append(document.XRefEntries.Count).Append("\r\n");
            foreach (XRefData entry in document.XRefEntries)
                expected.AppendFormat(System.Globalization.CultureInfo.InvariantCulture, "{0:D10} {1:D5} {2}\r\n", entry.offset, entry.generation, entry.isFree ? "f" : "n");
            expected.Append("trailer\r\n");
            Assert.AreEqual(expected.ToString(), text.Substring((int)document.XRefOffset, expected.Length));
        }

        [Test]
        public void ADocumentWithoutPicturesHasAnEmptyPageTree()
        {
            string text = Write(EImageDistribution.ONE_BY_ONE, 0);
            List<PdfReading.Entry> entries = PdfReading.WalkAndCheck(text);
            Assert.AreEqual(10000, entries.Count);
            Assert.AreEqual(3, entries[0].Offset);
            StringAssert.Contains("/Type /Pages\r\n/Kids []\r\n/Count 0\r\n", PdfReading.Object(text, entries, 9999));
            Assert.IsEmpty(PdfReading.Placements(text));
        }

        [Test]
        public void APictureIsStoredUnchangedWithItsPixelSize()
        {
            string text = Write(EImageDistribution.ONE_BY_ONE, 1);
            List<PdfReading.Entry> entries = PdfReading.WalkAndCheck(text);
            string image = PdfReading.Object(text, entries, 3);
            string expected = "3 0 obj\r\n<<\r\n/Type /XObject\r\n/Subtype /Image\r\n/Name /Img3\r\n/Filter /DCTDecode\r\n/Width 1280\r\n/Height 720\r\n"
                              + "/BitsPerComponent 8\r\n/ColorSpace /DeviceRGB\r\n/Length " + picture.Length + "\r\n>>\r\nstream\r\n"
                              + PdfReading.Text(picture) + "\r\nendstream\r\nendobj\r\n";
            Assert.AreEqual(expected, image);
            StringAssert.StartsWith("%PDF-1.4\r\n%\u00e2\u00e3\u00cf\u00d3\r\n1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 9999 0 R\r\n>>\r\nendobj\r\n", text);
        }

        static string Hex(string text)
        {
            return "<FEFF" + string.Concat(Encoding.BigEndianUnicode.GetBytes(text).Select(b => b.ToString("X2")).ToArray()) + ">";
        }

        [TestCase("(a)\\b", "Émilie")]
        [TestCase(") /Author (intruder", ">> /Root 5 0 R <<")]
        [TestCase("", "")]
        public void TitleAndAuthorAreHexTextsThatNothingInThemCanEnd(string title, string author)
        {
            string text = Write(EImageDistribution.TWO_BY_TWO, 1, title, author);
            string info = PdfReading.Object(text, PdfReading.WalkAndCheck(text), 2);
            string[] lines = info.Split(new[] { "\r\n" }, StringSplitOptions.None);
            Assert.AreEqual("/Title " + Hex(title), lines[2]);
            Assert.AreEqual("/Author " + Hex(author), lines[3]);
            StringAssert.IsMatch(@"^/CreationDate \(D:\d{14}[+-]\d\d'\d\d\)$", lines[4]);
            Assert.AreEqual(">>", lines[5]);
        }

        [Test]
        public void ANullTitleOrAuthorIsEmpty()
        {
            string text = Write(EImageDistribution.TWO_BY_TWO, 0, null, null);
            StringAssert.Contains("/Title <FEFF>\r\n/Author <FEFF>\r\n", text);
        }

        // 3332 pictures on ONE_BY_ONE end with page object 9998, the last number before the page
        // tree; one more picture needs numbers past it.
        [TestCase(3332, 10000, 9998)]
        [TestCase(3333, 10003, 10002)]
        public void PastTheObjectsThatFitNumbersSkipThePageTreeAndTheTableStillMatches(int pictures, int entryCount, int lastPage)
        {
            MemoryStream stream = new MemoryStream();
            PdfDocument document = new PdfDocument(stream);
            document.Initialize("t", "a", EImageDistribution.ONE_BY_ONE);
            for (int i = 0; i < pictures; ++i)
                document.AddImage(picture, 8, 8);
            document.FinalizeAndClose();
            string text = PdfReading.Text(stream.ToArray());
            List<PdfReading.Entry> entries = PdfReading.WalkAndCheck(text);
            Assert.AreEqual(entryCount, entries.Count);
            Assert.AreEqual(lastPage, document.PageObjectNumbers.Last());
            Assert.AreEqual(0, entries[0].Offset, "no number is left unused");
            StringAssert.StartsWith("9999 0 obj\r\n<<\r\n/Type /Pages\r\n", PdfReading.Object(text, entries, 9999));
            StringAssert.Contains("/Count " + pictures + "\r\n", PdfReading.Object(text, entries, 9999));
            Assert.AreEqual(pictures, PdfReading.Placements(text).Count);
        }

        [Test]
        public void BadPicturesAreRefusedAndTheDocumentStaysWhole()
        {
            MemoryStream stream = new MemoryStream();
            PdfDocument document = new PdfDocument(stream);
            Assert.Throws<InvalidOperationException>(() => document.AddImage(picture, 8, 8), "before Initialize");
            document.Initialize("t", "a", EImageDistribution.TWO_BY_TWO);
            Assert.Throws<InvalidOperationException>(() => document.Initialize("t", "a", EImageDistribution.ONE_BY_ONE));
            document.AddImage(picture, 8, 8);
            Assert.Throws<ArgumentException>(() => document.AddImage(new byte[0], 8, 8));
            Assert.Throws<ArgumentException>(() => document.AddImage(null, 8, 8));
            Assert.Throws<ArgumentOutOfRangeException>(() => document.AddImage(picture, 0, 8));
            Assert.Throws<ArgumentOutOfRangeException>(() => document.AddImage(picture, 8, -1));
            document.FinalizeAndClose();
            Assert.Throws<InvalidOperationException>(() => document.AddImage(picture, 8, 8), "after FinalizeAndClose");
            Assert.Throws<InvalidOperationException>(() => document.FinalizeAndClose());
            string text = PdfReading.Text(stream.ToArray());
            PdfReading.WalkAndCheck(text);
            Assert.AreEqual(1, PdfReading.Placements(text).Count);
        }

        [Test]
        public void AnUnknownLayoutIsRefused()
        {
            PdfDocument document = new PdfDocument(new MemoryStream());
            Assert.Throws<ArgumentOutOfRangeException>(() => document.Initialize("t", "a", (EImageDistribution)4));
            document.Dispose();
        }

        // Takes `capacity` bytes, then fails every write as a full disk does.
        class FillingStream : MemoryStream
        {
            readonly int capacity;
            public bool Closed;

            public FillingStream(int capacity) { this.capacity = capacity; }

            public override void Write(byte[] buffer, int offset, int count)
            {
                if (Length + count > capacity)
                    throw new IOException("No space left on device");
                base.Write(buffer, offset, count);
            }

            protected override void Dispose(bool disposing)
            {
                Closed = true;
                base.Dispose(disposing);
            }
        }

        [Test]
        public void AFullDiskReachesTheCallerAndDisposeClosesTheFile()
        {
            FillingStream stream = new FillingStream(2000);
            PdfDocument document = new PdfDocument(stream);
            document.Initialize("t", "a", EImageDistribution.ONE_BY_ONE);
            Assert.Throws<IOException>(() =>
            {
                for (int i = 0; i < 100; ++i)
                    document.AddImage(picture, 8, 8);
            });
            Assert.IsFalse(stream.Closed);
            Assert.DoesNotThrow(document.Dispose);
            Assert.IsTrue(stream.Closed);
            Assert.Throws<InvalidOperationException>(() => document.AddImage(picture, 8, 8));
            Assert.Throws<InvalidOperationException>(() => document.FinalizeAndClose());
        }

        [Test]
        public void AnOutputThatCannotTellItsPositionIsRefused()
        {
            Assert.Throws<ArgumentException>(() => new PdfDocument("/dev/full"));
        }
    }
}
