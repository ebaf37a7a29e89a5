using System.Collections.Generic;
using System.Globalization;
using System.Text;
using System.Text.RegularExpressions;
using NUnit.Framework;

namespace AppExportTests
{
    // Reads a written PDF the way a viewer finds its objects: from the trailer's start of the
    // cross-reference table to every entry, checking the table's fixed form on the way.
    public static class PdfReading
    {
        public struct Entry
        {
            public long Offset;
            public int Generation;
            public bool Free;
        }

        public struct Placement
        {
            public int X, Y, Width, Height;
            public string Name;
        }

        static readonly Encoding bytewise = Encoding.GetEncoding("iso-8859-1");
        static readonly Regex entryLine = new Regex(@"^(\d{10}) (\d{5}) ([fn])\r\n$");
        static readonly Regex drawing = new Regex(@"stream\r\nq\r\n1 0 0 1 (-?\d+) (-?\d+) cm\r\n(\d+) 0 0 (\d+) 0 0 cm\r\n/(\w+) Do\r\nQ\r\nendstream");

        // One character per byte, so text positions are file offsets.
        public static string Text(byte[] file) { return bytewise.GetString(file); }

        public static long StartXRef(string text)
        {
            Match tail = Regex.Match(text, @"startxref\r\n(\d+)\r\n%%EOF\r\n$");
            Assert.IsTrue(tail.Success, "the file ends with startxref, the offset and the end-of-file marker");
            return long.Parse(tail.Groups[1].Value, CultureInfo.InvariantCulture);
        }

        public static List<Entry> XRef(string text)
        {
            int at = (int)StartXRef(text);
            Assert.AreEqual("xref\r\n", text.Substring(at, 6), "startxref names the table's keyword");
            at += 6;
            int lineEnd = text.IndexOf("\r\n", at, System.StringComparison.Ordinal);
            string[] subsection = text.Substring(at, lineEnd - at).Split(' ');
            Assert.AreEqual("0", subsection[0]);
            int count = int.Parse(subsection[1], CultureInfo.InvariantCulture);
            at = lineEnd + 2;
            List<Entry> entries = new List<Entry>(count);
            for (int i = 0; i < count; ++i, at += 20)
            {
                Match line = entryLine.Match(text.Substring(at, 20));
                Assert.IsTrue(line.Success, "entry " + i + " is one 20-byte line");
                entries.Add(new Entry
                {
                    Offset = long.Parse(line.Groups[1].Value, CultureInfo.InvariantCulture),
                    Generation = int.Parse(line.Groups[2].Value, CultureInfo.InvariantCulture),
                    Free = line.Groups[3].Value == "f",
                });
            }
            Assert.AreEqual("trailer\r\n<<\r\n/Size " + count + "\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\n", text.Substring(at, text.IndexOf("startxref", at, System.StringComparison.Ordinal) - at));
            return entries;
        }

        // Every entry in use lands on its own object's first line; the free ones chain from
        // entry 0 through every free entry in number order to 0.
        public static List<Entry> WalkAndCheck(string text)
        {
            List<Entry> entries = XRef(text);
            List<int> free = new List<int>();
            for (int number = 0; number < entries.Count; ++number)
            {
                if (entries[number].Free)
                {
                    free.Add(number);
                    continue;
                }
                string opening = number + " 0 obj\r\n";
                Assert.AreEqual(opening, text.Substring((int)entries[number].Offset, opening.Length), "entry " + number);
            }
            Assert.AreEqual(0, free[0], "entry 0 is free");
            Assert.AreEqual(65535, entries[0].Generation);
            for (int i = 0; i < free.Count; ++i)
                Assert.AreEqual(i + 1 < free.Count ? free[i + 1] : 0, entries[free[i]].Offset, "free entry " + free[i] + " names the next");
            return entries;
        }

        // The pictures' positions and sizes, in the order their content streams were written.
        public static List<Placement> Placements(string text)
        {
            List<Placement> found = new List<Placement>();
            foreach (Match match in drawing.Matches(text))
            {
                found.Add(new Placement
                {
                    X = int.Parse(match.Groups[1].Value, CultureInfo.InvariantCulture),
                    Y = int.Parse(match.Groups[2].Value, CultureInfo.InvariantCulture),
                    Width = int.Parse(match.Groups[3].Value, CultureInfo.InvariantCulture),
                    Height = int.Parse(match.Groups[4].Value, CultureInfo.InvariantCulture),
                    Name = match.Groups[5].Value,
                });
            }
            return found;
        }

        // The text of object `number`, from its opening line to its end keyword.
        public static string Object(string text, List<Entry> entries, int number)
        {
            int start = (int)entries[number].Offset;
            int end = text.IndexOf("endobj\r\n", start, System.StringComparison.Ordinal);
            return text.Substring(start, end + 8 - start);
        }
    }
}
