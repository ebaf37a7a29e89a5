using System;
using System.IO;
using System.Json;
using System.Text;
using AppCollection;
using NUnit.Framework;

namespace AppCollectionTests
{
    // Damaged configurations, cut and with bytes changed: a configuration file reads as a
    // configuration or as none, never throws, and a configuration that reads turns into entries
    // of named types only, one image name per entry.
    [TestFixture]
    public class CatalogFuzzTests
    {
        const string Valid = "{\"entries\":[{\"type\":\"SERIES\",\"id\":1,\"name\":\"Castle\",\"details\":\"castle\",\"image\":\"\",\"start\":\"2026-01-01\",\"end\":\"2027-01-01\"}," +
                             "{\"type\":\"MINIFIG\",\"id\":101,\"name\":\"Kn\\u00efght\",\"details\":\"castle\",\"image\":\"http://h/a.png\",\"start\":\"\",\"end\":\"\"}," +
                             "{\"type\":\"WEB_LINK\",\"id\":0,\"name\":\"\",\"details\":\"https://example.org/\",\"image\":\"\",\"start\":\"\",\"end\":\"\"}]}";
        string file;

        [SetUp]
        public void MakeFile() { file = Path.Combine(Path.GetTempPath(), "derud-catalog-fuzz-" + Guid.NewGuid().ToString("N") + ".json"); }

        [TearDown]
        public void DropFile()
        {
            if (File.Exists(file))
                File.Delete(file);
        }

        void Check(byte[] bytes, string what)
        {
            File.WriteAllBytes(file, bytes);
            JsonValue config = null;
            Assert.DoesNotThrow(() => config = CatalogManager.ParseTextFileToJSON(file), what);
            if (config == null)
                return;
            CatalogManager catalog = new CatalogManager();
            System.Collections.Generic.List<CatalogEntry> entries = null;
            Assert.DoesNotThrow(() => entries = catalog.ConvertConfigToCatalog(config), what);
            Assert.LessOrEqual(entries.Count, CatalogJson.Entries(config).Count, what);
            foreach (CatalogEntry entry in entries)
                Assert.IsTrue(Enum.IsDefined(typeof(EEntryType), entry.EntryType), what);
            Assert.AreEqual(CatalogJson.Entries(config).Count, CatalogManager.GetImageListFromConfig(config).Count, what);
        }

        [Test]
        public void CutAndChangedConfigurationsReadAsOneOrNone()
        {
            byte[] valid = Encoding.UTF8.GetBytes(Valid);
            for (int length = 0; length <= valid.Length; ++length)
            {
                byte[] cut = new byte[length];
                Array.Copy(valid, cut, length);
                Check(cut, "cut at " + length);
            }
            Random random = new Random(1234);
            byte[] replacements = Encoding.ASCII.GetBytes("{}[]\",:0-9 e.\\u");
            for (int round = 0; round < 400; ++round)
            {
                byte[] changed = (byte[])valid.Clone();
                for (int n = random.Next(1, 4); n > 0; --n)
                    changed[random.Next(changed.Length)] = random.Next(2) == 0 ? replacements[random.Next(replacements.Length)] : (byte)random.Next(256);
                Check(changed, "round " + round);
            }
        }
    }
}
