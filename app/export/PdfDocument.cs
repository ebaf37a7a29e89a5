using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using App;
using TolvarEngine;

namespace AppExport
{
    // Writes JPEG pictures into a PDF file, laid out on US Letter pages by an EImageDistribution.
    // Every object goes to the file the moment it is known; memory holds the cross-reference
    // entries, the page object numbers and the current page's picture references, never the
    // pictures of earlier pages. One thread at a time.
    // Object numbers: 0 heads the free list, 1 is the catalogue, 2 the information dictionary,
    // then per picture its image object n and its content stream n + 1, after a page's
    // pictures the page object; the page tree is always 9999. A document that needs more
    // objects numbers on past 10,000, skipping 9999, and the page tree's entry is filled in
    // where the table kept its place, so the table still matches every object.
    // File errors (opening, writing, closing) reach the caller; Dispose then closes the file.
    public class PdfDocument : IDisposable
    {
        public const int PageTreeObjectNumber = 9999;
        public const int LandscapeWidth = 792;
        public const int LandscapeHeight = 612;
        const int FirstObjectNumber = 3;
        const int FileBufferSize = 1 << 16;

        static DefaultLogWrapper log;

        Stream stream;
        StreamWriter writer;
        long xrefOffset;
        readonly List<XRefData> xrefEntries = new List<XRefData>();
        readonly List<int> pageObjectNumbers = new List<int>();
        int nextObjectNumber = FirstObjectNumber;
        EImageDistribution layout;
        int pageSlot;
        readonly List<ImageData> pageImages = new List<ImageData>();
        bool closed;

        // Creates or truncates the file.
        public PdfDocument(string path) : this(OpenFile(path))
        {
        }

        // Offsets are the stream's positions: a stream that already holds bytes puts them
        // before the document, and one that cannot tell its position (a pipe, a device) is
        // refused.
        public PdfDocument(Stream stream)
        {
            if (stream == null)
                throw new ArgumentNullException("stream");
            if (!stream.CanSeek)
                throw new ArgumentException(PdfTexts.NoPosition, "stream");
            this.stream = stream;
        }

        static Stream OpenFile(string path)
        {
            FileStream file = new FileStream(path, FileMode.Create, FileAccess.Write, FileShare.Read, FileBufferSize);
            if (file.CanSeek)
                return file;
            file.Dispose();
            throw new ArgumentException(PdfTexts.NoPosition, "path");
        }

        static DefaultLogWrapper Log
        {
            get { return log ?? (log = TolvarEngine.Debug.GetInternalLogger(typeof(PdfDocument).Assembly, TolvarEngine.Debug.GenerateLoggerName(typeof(PdfDocument), string.Empty))); }
        }

        public IList<XRefData> XRefEntries { get { return xrefEntries.AsReadOnly(); } }
        public IList<int> PageObjectNumbers { get { return pageObjectNumbers.AsReadOnly(); } }
        public long XRefOffset { get { return xrefOffset; } }
        public EImageDistribution Layout { get { return layout; } }

        public int PageOrientation { get { return LayoutValue<PageOrientationAttribute>().PageOrientation; } }
        public int PageWidth { get { return PageOrientation == 1 ? LandscapeWidth : LandscapeHeight; } }
        public int PageHeight { get { return PageOrientation == 1 ? LandscapeHeight : LandscapeWidth; } }

        T LayoutValue<T>() where T : Attribute { return EnumUtil.GetAttribute<T>(layout); }

        public void Initialize(string title, string author, EImageDistribution layout)
        {
            if (!Enum.IsDefined(typeof(EImageDistribution), layout))
                throw new ArgumentOutOfRangeException("layout", string.Format(PdfTexts.UnknownLayout, (int)layout));
            if (closed || writer != null)
                throw new InvalidOperationException(closed ? PdfTexts.AlreadyClosed : PdfTexts.AlreadyInitialized);
            writer = new StreamWriter(stream, new UTF8Encoding(false), FileBufferSize);
            writer.NewLine = "\r\n";
            AddEntryToXRefTable(0, 65535, true);
            WriteHeader();
            WriteCatalog();
            WriteInfo(title, author);
            this.layout = layout;
        }

        // Places one picture in the next free cell, filled row by row from the top left; a page
        // is written when its last cell fills.
        public void AddImage(byte[] jpeg, int width, int height)
        {
            CheckWritable();
            if (jpeg == null || jpeg.Length == 0)
                throw new ArgumentException(PdfTexts.NoImageBytes, "jpeg");
            if (width < 1 || height < 1)
                throw new ArgumentOutOfRangeException(width < 1 ? "width" : "height", string.Format(PdfTexts.BadImageSize, width, height));
            int columns = LayoutValue<ColumnCountAttribute>().ColumnCount;
            int rows = LayoutValue<RowCountAttribute>().RowCount;
            int imageWidth = LayoutValue<ImageWidthAttribute>().ImageWidth;
            int imageHeight = LayoutValue<ImageHeightAttribute>().ImageHeight;
            int x, y;
            CellCorner(pageSlot, columns, rows, imageWidth, imageHeight, out x, out y);

            int n = nextObjectNumber;
            string name = PdfTexts.ImageNamePrefix + n.ToString(CultureInfo.InvariantCulture);
            int content = WriteImageObject(n, jpeg, width, height, name);
            pageImages.Add(new ImageData(name, n, content));
            nextObjectNumber = WriteContentObject(content, name, x, y, imageWidth, imageHeight);

            if (++pageSlot < columns * rows)
                return;
            pageSlot = 0;
            FlushPage();
        }

        // The lower-left corner in PDF coordinates (origin bottom left) of the picture in a cell:
        // centred on the cell, all divisions truncating.
        void CellCorner(int slot, int columns, int rows, int imageWidth, int imageHeight, out int x, out int y)
        {
            int row = slot / columns;
            int column = slot % columns;
            int centreX = PageWidth * (2 * column + 1) / (2 * columns);
            int centreYFromTop = PageHeight * (2 * row + 1) / (2 * rows);
            x = centreX - imageWidth / 2;
            y = PageHeight - centreYFromTop - imageHeight / 2;
        }

        // Writes the last, possibly partial page, the page tree, the table and the trailer, then
        // closes the file. Nothing can be added afterwards.
        public void FinalizeAndClose()
        {
            CheckWritable();
            closed = true;
            FlushPage();
            WritePageTree();
            WriteXRefTable();
            WriteTrailer();
            // The document is on the disk before the caller renames it over the older PDF: a
            // rename can reach the disk before unflushed data, and a power cut would then leave
            // an empty or short PDF under the final name.
            writer.Flush();
            FileStream file = stream as FileStream;
            if (file != null)
                file.Flush(true);
            writer.Dispose();
            writer = null;
            stream = null;
        }

        // Closes the file without ending the document (after a failed write): what it holds is
        // no document, and the caller removes it.
        public void Dispose()
        {
            closed = true;
            Stream open = stream;
            stream = null;
            writer = null;
            StreamUtil.DisposeQuietly(open);
        }

        void CheckWritable()
        {
            if (closed)
                throw new InvalidOperationException(PdfTexts.AlreadyClosed);
            if (writer == null)
                throw new InvalidOperationException(PdfTexts.NotInitialized);
        }

        // The number after `number`, past the page tree's.
        static int NextNumberAfter(int number)
        {
            int next = number + 1;
            return next == PageTreeObjectNumber ? next + 1 : next;
        }

        void WriteHeader()
        {
            writer.WriteLine(PdfTexts.Header);
            writer.Write(PdfTexts.Comment);
            writer.Flush();
            stream.Write(PdfTexts.BinaryMarker, 0, PdfTexts.BinaryMarker.Length);
            writer.WriteLine();
            writer.Flush();
        }

        void WriteCatalog()
        {
            WriteObject(1, PdfTexts.CatalogType, Format(PdfTexts.CatalogPages, PageTreeObjectNumber));
        }

        void WriteInfo(string title, string author)
        {
            WriteObject(2,
                        Format(PdfTexts.InfoTitle, PdfString.HexText(title)),
                        Format(PdfTexts.InfoAuthor, PdfString.HexText(author)),
                        Format(PdfTexts.InfoCreationDate, PdfString.Literal(PdfTexts.DatePrefix + DateUtil.ToASN1Format(DateTime.Now))));
        }

        // Returns the next free number.
        int WriteImageObject(int number, byte[] jpeg, int width, int height, string name)
        {
            WriteStreamObject(number, new[]
                              {
                                  PdfTexts.ImageType,
                                  PdfTexts.ImageSubtype,
                                  Format(PdfTexts.ImageName, name),
                                  PdfTexts.ImageFilter,
                                  Format(PdfTexts.ImageWidth, width),
                                  Format(PdfTexts.ImageHeight, height),
                                  PdfTexts.ImageBitsPerComponent,
                                  PdfTexts.ImageColorSpace,
                                  Format(PdfTexts.StreamLength, jpeg.Length),
                              }, jpeg);
            return NextNumberAfter(number);
        }

        // Returns the next free number.
        int WriteContentObject(int number, string name, int x, int y, int width, int height)
        {
            byte[] content = Encoding.ASCII.GetBytes(string.Format(CultureInfo.InvariantCulture, PdfTexts.DrawImage, x, y, width, height, name));
            WriteStreamObject(number, new[] { Format(PdfTexts.StreamLength, content.Length) }, content);
            return NextNumberAfter(number);
        }

        void FlushPage()
        {
            if (pageImages.Count == 0)
                return;
            int page = nextObjectNumber;
            pageObjectNumbers.Add(page);
            WritePageObject(page, pageImages, PageWidth, PageHeight);
            pageImages.Clear();
            nextObjectNumber = NextNumberAfter(page);
        }

        void WritePageObject(int number, List<ImageData> images, int width, int height)
        {
            string[] resources = new string[images.Count];
            string[] contents = new string[images.Count];
            for (int i = 0; i < images.Count; ++i)
            {
                resources[i] = Format(PdfTexts.PageResource, images[i].name, images[i].imageObjectNumber);
                contents[i] = Format(PdfTexts.Reference, images[i].contentObjectNumber);
            }
            WriteObject(number,
                        PdfTexts.PageType,
                        Format(PdfTexts.PageParent, PageTreeObjectNumber),
                        Format(PdfTexts.PageMediaBox, width, height),
                        PdfTexts.PageResourcesOpening,
                        string.Join(" ", resources),
                        PdfTexts.PageResourcesEnd,
                        Format(PdfTexts.PageContents, string.Join(" ", contents)));
        }

        void WritePageTree()
        {
            string[] kids = new string[pageObjectNumbers.Count];
            for (int i = 0; i < kids.Length; ++i)
                kids[i] = Format(PdfTexts.Reference, pageObjectNumbers[i]);
            WriteObject(PageTreeObjectNumber,
                        PdfTexts.PageTreeType,
                        Format(PdfTexts.PageTreeKids, string.Join(" ", kids)),
                        Format(PdfTexts.PageTreeCount, pageObjectNumbers.Count));
        }

        // Numbers skipped before `number` become free entries. The page tree's number, kept
        // free by a document past 9998 objects, is filled where it stands; any other number at
        // or below a recorded one would shift every later entry, so it is reported and left out.
        void AddEntryToXRefTable(int number, int generation, bool isFree)
        {
            XRefData entry = new XRefData(stream.Position, generation, isFree);
            if (number < xrefEntries.Count)
            {
                if (number == PageTreeObjectNumber && xrefEntries[number].isFree)
                    xrefEntries[number] = entry;
                else
                    Log.Error(string.Format(PdfTexts.ObjectNumberNotAbove, number));
                return;
            }
            while (xrefEntries.Count < number)
                xrefEntries.Add(new XRefData(0, 0, true));
            xrefEntries.Add(entry);
        }

        // Chains the free entries: entry 0 names the first free object, each free entry the
        // next one, the last 0.
        void UpdateXRefFreeEntries()
        {
            XRefData previous = xrefEntries[0];
            for (int i = 1; i < xrefEntries.Count; ++i)
            {
                if (!xrefEntries[i].isFree)
                    continue;
                previous.offset = i;
                previous = xrefEntries[i];
            }
            previous.offset = 0;
        }

        // Each line is 20 bytes: 10 digits, a space, 5 digits, a space, the keyword, CR LF.
        void WriteXRefTable()
        {
            xrefOffset = stream.Position;
            UpdateXRefFreeEntries();
            writer.WriteLine(PdfTexts.XRefSection);
            writer.WriteLine(Format(PdfTexts.XRefSubsection, xrefEntries.Count));
            // Written digit by digit, a block of lines at a time: a formatted string per line was
            // most of the document's end (the table has 10,000 lines).
            string end = writer.NewLine;
            char[] block = new char[XRefBlockLines * (XRefLineChars + end.Length)];
            int used = 0;
            foreach (XRefData entry in xrefEntries)
            {
                string keyword = entry.isFree ? PdfTexts.FreeEntry : PdfTexts.UsedEntry;
                if (entry.offset < 0 || entry.offset > MaxXRefOffset || entry.generation < 0 || entry.generation > MaxXRefGeneration || keyword.Length != 1)
                {
                    writer.Write(block, 0, used);
                    used = 0;
                    writer.WriteLine(string.Format(CultureInfo.InvariantCulture, PdfTexts.XRefLine, entry.offset, entry.generation, keyword));
                    continue;
                }
                used = PutDigits(block, used, entry.offset, 10);
                block[used++] = ' ';
                used = PutDigits(block, used, entry.generation, 5);
                block[used++] = ' ';
                block[used++] = keyword[0];
                for (int i = 0; i < end.Length; ++i)
                    block[used++] = end[i];
                if (used == block.Length)
                {
                    writer.Write(block, 0, used);
                    used = 0;
                }
            }
            writer.Write(block, 0, used);
        }

        const int XRefBlockLines = 512;
        // The fixed part of a line, before its end: 10 digits, a space, 5 digits, a space, the keyword.
        const int XRefLineChars = 18;
        const long MaxXRefOffset = 9999999999L;
        const int MaxXRefGeneration = 99999;

        // `value` in `count` decimal digits, zeros in front, as the D format writes a value that fits.
        static int PutDigits(char[] into, int at, long value, int count)
        {
            for (int i = count - 1; i >= 0; --i)
            {
                into[at + i] = (char)('0' + (int)(value % 10));
                value /= 10;
            }
            return at + count;
        }

        void WriteTrailer()
        {
            writer.WriteLine(PdfTexts.Trailer);
            writer.WriteLine(PdfTexts.DictionaryOpening);
            writer.WriteLine(Format(PdfTexts.TrailerSize, xrefEntries.Count));
            writer.WriteLine(PdfTexts.TrailerRoot);
            writer.WriteLine(PdfTexts.TrailerInfo);
            writer.WriteLine(PdfTexts.DictionaryEnd);
            writer.WriteLine(PdfTexts.StartXRef);
            writer.WriteLine(xrefOffset.ToString(CultureInfo.InvariantCulture));
            writer.WriteLine(PdfTexts.EndOfFile);
            writer.Flush();
        }

        // The flush at the end puts the stream's position on the next object's first byte.
        void WriteObject(int number, params string[] entries)
        {
            AddEntryToXRefTable(number, 0, false);
            WriteDictionary(number, entries);
            writer.WriteLine(PdfTexts.ObjectEnd);
            writer.Flush();
        }

        // The bytes go to the stream unchanged, between flushes of the text writer.
        void WriteStreamObject(int number, string[] entries, byte[] bytes)
        {
            AddEntryToXRefTable(number, 0, false);
            WriteDictionary(number, entries);
            writer.WriteLine(PdfTexts.StreamOpening);
            writer.Flush();
            stream.Write(bytes, 0, bytes.Length);
            stream.Flush();
            writer.WriteLine();
            writer.WriteLine(PdfTexts.StreamEnd);
            writer.WriteLine(PdfTexts.ObjectEnd);
            writer.Flush();
        }

        void WriteDictionary(int number, string[] entries)
        {
            writer.WriteLine(Format(PdfTexts.ObjectOpening, number));
            writer.WriteLine(PdfTexts.DictionaryOpening);
            foreach (string entry in entries)
                writer.WriteLine(entry);
            writer.WriteLine(PdfTexts.DictionaryEnd);
        }

        static string Format(string format, object value) { return string.Format(CultureInfo.InvariantCulture, format, value); }

        static string Format(string format, object first, object second) { return string.Format(CultureInfo.InvariantCulture, format, first, second); }
    }
}
