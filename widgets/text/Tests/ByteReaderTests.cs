using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using NUnit.Framework;

namespace WidgetsTextTests
{
    [TestFixture]
    public class ByteReaderTests
    {
        // Every record of the text, its fields joined by '|'.
        static string[] Records(string text)
        {
            return Records(Encoding.UTF8.GetBytes(text));
        }

        static string[] Records(byte[] bytes)
        {
            ByteReader reader = new ByteReader(bytes);
            List<string> records = new List<string>();
            for (BetterList<string> record = reader.ReadCSV(); record != null; record = reader.ReadCSV())
                records.Add(string.Join("|", record.ToArray()));
            return records.ToArray();
        }

        [TestCase("a,\"b,c\",d", new[] { "a|b,c|d" }, TestName = "a quoted comma is text")]
        [TestCase("a,,b", new[] { "a||b" }, TestName = "an empty field between commas")]
        [TestCase("a,b,", new[] { "a|b" }, TestName = "a trailing comma adds no field")]
        [TestCase("k,\"say \"\"hi\"\"\",x", new[] { "k|say \"hi\"|x" }, TestName = "doubled quotes give one")]
        [TestCase("k,\"one\ntwo\"\nnext,row", new[] { "k|one\ntwo", "next|row" }, TestName = "a quoted field over two lines")]
        [TestCase("k,\"one\r\ntwo\"", new[] { "k|one\n\ntwo" }, TestName = "a CRLF inside quotes gives two newlines")]
        [TestCase("key,\"\nnext,row", new[] { "key", "next|row" }, TestName = "a quote opening at the end of a line")]
        [TestCase("\r\n\r\n\u0001\tx,y\n\n", new[] { "x|y" }, TestName = "blank lines, control bytes and a leading tab are skipped")]
        [TestCase("a,b\nk,\"open", new[] { "a|b" }, TestName = "an unterminated quote at the end drops the last record")]
        [TestCase("k,one\\ntwo", new[] { "k|one\ntwo" }, TestName = "the line-break escape")]
        [TestCase("k,\"ab\"cd,e", new[] { "k|ab|ab\"cd|e" }, TestName = "text after a closing quote runs from the quoted text")]
        [TestCase("\uFEFFKEY,x", new[] { "\uFEFFKEY|x" }, TestName = "a byte-order mark stays in the first cell")]
        public void ReadCSVTable(string text, string[] expected)
        {
            Assert.AreEqual(expected, Records(text));
        }

        [Test]
        public void InvalidUtf8DecodesToTheReplacementCharacter()
        {
            byte[] bytes = { (byte)'k', (byte)',', 0xC3, 0x28, (byte)'z' };
            Assert.AreEqual(new[] { "k|\uFFFD(z" }, Records(bytes));
        }

        [Test]
        public void LinesEndAtEachCarriageReturnAndLineFeed()
        {
            ByteReader reader = new ByteReader(Encoding.UTF8.GetBytes("a\r\nb"));
            Assert.AreEqual("a", reader.ReadLine(false));
            Assert.AreEqual("", reader.ReadLine(false), "CRLF leaves an empty line between");
            Assert.AreEqual("b", reader.ReadLine(false));
            Assert.IsNull(reader.ReadLine(false));
            Assert.IsFalse(reader.canRead);
            Assert.IsFalse(new ByteReader((byte[])null).canRead);
        }

        [Test]
        public void KeyValueLines()
        {
            string text = "// a comment=ignored\n greeting = Hello there \nformula=a=b\n=no key\nno text=\nnothing\nsplit=one\\ntwo\ngreeting=Hi\n";
            Dictionary<string, string> dict = new ByteReader(Encoding.UTF8.GetBytes(text)).ReadDictionary();
            Assert.AreEqual(new[] { "formula", "greeting", "split" }, dict.Keys.OrderBy(k => k).ToArray());
            Assert.AreEqual("Hi", dict["greeting"], "the last line of a key wins");
            Assert.AreEqual("a=b", dict["formula"]);
            Assert.AreEqual("one\ntwo", dict["split"]);
        }

        [Test]
        public void OpenReadsAWholeFileOrGivesNull()
        {
            string folder = Path.Combine(Path.GetTempPath(), Path.GetRandomFileName());
            Directory.CreateDirectory(folder);
            try
            {
                string path = Path.Combine(folder, "texts.txt");
                File.WriteAllText(path, "x,y\n");
                ByteReader reader = ByteReader.Open(path);
                Assert.AreEqual(new[] { "x", "y" }, reader.ReadCSV().ToArray());
                Assert.IsNull(ByteReader.Open(Path.Combine(folder, "missing.txt")));
            }
            finally
            {
                Directory.Delete(folder, true);
            }
        }
    }
}
