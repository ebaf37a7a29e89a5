using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using App;
using AppCollection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppCollectionTests
{
    [TestFixture]
    public class CatalogManagerTests : CollectionFixture
    {
        [Test]
        public void ADutchDeviceUsesTheEnglishAddressAndFoldersAndAGermanOneItsOwn()
        {
            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 1, "English", "s", "")));
            ServeConfig(ELanguage.GERMAN, Config(Entry("MINIFIG", 2, "Deutsch", "s", "")));
            LocaleUtil.SystemLanguageSource = () => SystemLanguage.Dutch;
            LaunchCatalogueOnly();
            Assert.AreEqual("English", catalog.GetCatalogEntries(EEntryType.MINIFIG)[0].Name);
            StringAssert.EndsWith("/Catalog/ENGLISH/", CatalogManager.ActiveCatalogFolder);
            Assert.AreEqual(0, Requests("/config_GERMAN.json"));

            LocaleUtil.SystemLanguageSource = () => SystemLanguage.German;
            LaunchCatalogueOnly();
            Assert.AreEqual("Deutsch", catalog.GetCatalogEntries(EEntryType.MINIFIG)[0].Name);
            StringAssert.EndsWith("/Catalog/GERMAN/", CatalogManager.ActiveCatalogFolder);
            Assert.AreEqual(3, (int)ELanguage.GERMAN);
        }

        [Test]
        public void AFailedGermanDownloadFallsBackToEnglishInTheGermanFolderAndLeavesNoFile()
        {
            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 1, "English", "s", "")));
            Engine.ServeHttp(server, "/config_GERMAN.json", 500, "", new byte[0]);
            LocaleUtil.SystemLanguageSource = () => SystemLanguage.German;
            LaunchCatalogueOnly();
            Assert.AreEqual("English", catalog.GetCatalogEntries(EEntryType.MINIFIG)[0].Name);
            Assert.AreEqual(1, Requests("/config_GERMAN.json"));
            Assert.AreEqual(1, Requests("/config_ENGLISH.json"));
            Assert.IsFalse(File.Exists(CatalogManager.ActiveCatalogFolder + "config_ENGLISH.json"), "deleted after parsing");
            Assert.IsTrue(Directory.Exists(CatalogManager.ActiveCatalogFolder), "written into the German folder");
        }

        [Test]
        public void OnAnEnglishDeviceAFailedDownloadIsTriedOnceMoreThenTheSavedCopyServes()
        {
            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 1, "Saved", "s", "")));
            LaunchCatalogueOnly();
            Engine.ServeHttp(server, "/config_ENGLISH.json", 404, "", new byte[0]);
            LaunchCatalogueOnly();
            Assert.AreEqual(3, Requests("/config_ENGLISH.json"));
            Assert.IsNull(catalog.serverConfig);
            Assert.AreEqual("Saved", catalog.GetCatalogEntries(EEntryType.MINIFIG)[0].Name);
            Assert.IsNull(catalog.GetOnlineCatalogEntries(EEntryType.MINIFIG), "nothing online in this run");
        }

        [Test]
        public void DroppedImagesAreDeletedAndKeptOnesNeverFetchedAgain()
        {
            foreach (string name in new[] { "a.png", "b.png", "c.png" })
                ServeImage(name);
            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 1, "A", "s", ImageUrl("a.png")), Entry("MINIFIG", 2, "B", "s", ImageUrl("b.png"))));
            LaunchCatalogueOnly();
            string images = CatalogManager.ActiveImageFolder;
            CollectionAssert.AreEqual(new[] { "a.png", "b.png" }, FilesUnder(images));
            Assert.AreEqual(images + "b.png", catalog.GetCatalogEntries(EEntryType.MINIFIG)[1].ImageFullPath);
            Assert.AreEqual("b.png", catalog.GetCatalogEntries(EEntryType.MINIFIG)[1].Image);

            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 2, "B", "s", ImageUrl("b.png")), Entry("MINIFIG", 3, "C", "s", ImageUrl("c.png"))));
            LaunchCatalogueOnly();
            CollectionAssert.AreEqual(new[] { "b.png", "c.png" }, FilesUnder(images));
            Assert.AreEqual(1, Requests("/img/a.png"));
            Assert.AreEqual(1, Requests("/img/b.png"), "a cached image is not downloaded again");
            Assert.AreEqual(1, Requests("/img/c.png"));

            Engine.ServeHttp(server, "/config_ENGLISH.json", 503, "", new byte[0]);
            LaunchCatalogueOnly();
            CollectionAssert.AreEqual(new[] { "b.png", "c.png" }, FilesUnder(images), "offline, nothing is deleted");
        }

        [Test]
        public void ABuiltInImageIsNeverDownloadedAndIsItsOwnPath()
        {
            Engine.AddResource("Figures/Knight", new Texture2D(4, 4, TextureFormat.RGB24, false));
            try
            {
                Engine.ServeHttp(server, "/Figures/Knight", 200, "", new byte[] { 1 });
                WriteOverride(Config(Entry("MINIFIG", 1, "Knight", "s", "Figures/Knight")));
                LaunchCatalogueOnly();
                CatalogEntry knight = catalog.GetCatalogEntries(EEntryType.MINIFIG)[0];
                Assert.AreEqual("Figures/Knight", knight.ImageFullPath);
                Assert.AreEqual("Knight", knight.Image);
                CollectionAssert.IsEmpty(FilesUnder(CatalogManager.ActiveImageFolder));
            }
            finally
            {
                Engine.ClearResources();
            }
        }

        [Test]
        public void EntryTypesMatchInAnyCaseAndABadEntryDropsOnlyItself()
        {
            WriteOverride(Config(Entry("series", 1, "Castle", "s1", ""), Entry("MiniFig", 2, "Knight", "s1", ""), Entry("GADGET", 3, "?", "", ""),
                                 Entry("2", 4, "By number", "", ""), "{\"id\":5}", "{\"type\":\"MINIFIG\",\"id\":\"six\"}",
                                 "{\"type\":\"MINIFIG\",\"id\":7,\"name\":7}", "[]", Entry("WEB_LINK", 8, "", "https://example.org/", "")));
            LaunchCatalogueOnly();
            List<CatalogEntry> all = catalog.GetCatalogEntries(0);
            Assert.AreEqual(3, all.Count);
            Assert.AreSame(all, catalog.GetCatalogEntries(0), "type 0 answers the list itself");
            Assert.AreEqual(EEntryType.SERIES, all[0].EntryType);
            Assert.AreEqual(EEntryType.MINIFIG, all[1].EntryType);
            Assert.AreEqual(2, all[1].Id);
            Assert.AreEqual("https://example.org/", catalog.GetCatalogEntries(EEntryType.WEB_LINK)[0].Details);
            Assert.AreEqual(0, catalog.GetCatalogEntries(EEntryType.PRIVACY_POLICY).Count, "a type without entries gives an empty list");
            Assert.IsNotNull(catalog.GetOnlineCatalogEntries(EEntryType.SERIES), "the override counts as obtained in this run");
        }

        [Test]
        public void AFirstLaunchOfflineUsesTheTwoBuiltInLinks()
        {
            Engine.ServeHttp(server, "/config_ENGLISH.json", 404, "", new byte[0]);
            LaunchCatalogueOnly();
            List<CatalogEntry> all = catalog.GetCatalogEntries(0);
            Assert.AreEqual(2, all.Count);
            Assert.AreEqual(EEntryType.WEB_LINK, all[0].EntryType);
            Assert.AreEqual(CollectionTexts.DefaultWebLink, all[0].Details);
            Assert.AreEqual(EEntryType.PRIVACY_POLICY, all[1].EntryType);
            Assert.AreEqual(CollectionTexts.DefaultPrivacyPolicy, all[1].Details);
            Assert.AreEqual(0, catalog.GetCatalogEntries(EEntryType.MINIFIG).Count);
        }

        [Test]
        public void WithNoCatalogueAtAllEveryQueryAnswersNull()
        {
            WriteOverride(Config());
            LaunchCatalogueOnly();
            Assert.IsNull(catalog.GetCatalogEntries(0));
            Assert.IsNull(catalog.GetCatalogEntries(EEntryType.MINIFIG));
        }

        // Each source that must be refused: what the server answers, and how the address reads.
        public static readonly object[] RefusedSources =
        {
            new object[] { "stall" }, new object[] { "2MiB" }, new object[] { "2MiB-unannounced" }, new object[] { "redirect-file" },
            new object[] { "redirect-ftp" }, new object[] { "redirect-loop" }, new object[] { "dotdot" }, new object[] { "file-scheme" },
            new object[] { "invalid-json" }, new object[] { "not-an-object" }, new object[] { "deep" }, new object[] { "tls-untrusted" },
        };

        [TestCaseSource("RefusedSources")]
        public void ARefusedSourceLeavesNoFileAndTheSavedCopyServes(string source)
        {
            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 1, "Saved", "s", "")));
            LaunchCatalogueOnly();
            string outside = Path.Combine(folder, "outside.json");
            File.WriteAllText(outside, Config(Entry("MINIFIG", 2, "Outside", "s", "")));
            CatalogSettings.TimeoutMilliseconds = 300;
            string url = PrepareRefusal(source, outside);
            CatalogSettings.ConfigUrls[ELanguage.ENGLISH] = url;
            List<string> before = FilesUnder(folder);

            LaunchCatalogueOnly();
            Assert.IsNull(catalog.serverConfig, source);
            Assert.AreEqual("Saved", catalog.GetCatalogEntries(EEntryType.MINIFIG)[0].Name, source);
            CollectionAssert.AreEqual(before, FilesUnder(folder), source + ": no file added or removed");
        }

        string PrepareRefusal(string source, string outside)
        {
            byte[] big = new byte[2 << 20];
            switch (source)
            {
                case "stall":
                    Engine.StallHttp(server, "/stall.json");
                    return baseUrl + "/stall.json";
                case "2MiB":
                    Engine.ServeHttp(server, "/big.json", 200, "", big);
                    return baseUrl + "/big.json";
                case "2MiB-unannounced":
                    Engine.ServeHttp(server, "/big2.json", 200, "Transfer-Encoding: chunked",
                                     Encoding.ASCII.GetBytes(Chunked(big)));
                    return baseUrl + "/big2.json";
                case "redirect-file":
                    Engine.ServeHttp(server, "/moved.json", 302, "Location: file://" + outside, new byte[0]);
                    return baseUrl + "/moved.json";
                case "redirect-ftp":
                    Engine.ServeHttp(server, "/moved.json", 301, "Location: ftp://127.0.0.1/outside.json", new byte[0]);
                    return baseUrl + "/moved.json";
                case "redirect-loop":
                    Engine.ServeHttp(server, "/loop.json", 302, "Location: /loop.json", new byte[0]);
                    return baseUrl + "/loop.json";
                case "dotdot":
                    Serve("/x/..", Config(Entry("MINIFIG", 3, "Dots", "s", "")));
                    return baseUrl + "/x/..";
                case "file-scheme":
                    return "file://" + outside;
                case "invalid-json":
                    Serve("/bad.json", "{\"entries\":[{\"type\":\"MINIFIG\",");
                    return baseUrl + "/bad.json";
                case "not-an-object":
                    Serve("/bad.json", "[{\"entries\":[]}]");
                    return baseUrl + "/bad.json";
                case "deep":
                    Serve("/bad.json", "{\"entries\":[" + new string('[', 100) + new string(']', 100) + "]}");
                    return baseUrl + "/bad.json";
                default:
                    int tls = StartServer(true);
                    Engine.ServeHttp(tls, "/config.json", 200, "", Encoding.UTF8.GetBytes(Config(Entry("MINIFIG", 4, "Untrusted", "s", ""))));
                    return Engine.HttpServerBaseUrl(tls) + "/config.json";
            }
        }

        static string Chunked(byte[] body)
        {
            StringBuilder text = new StringBuilder();
            for (int at = 0; at < body.Length; at += 65536)
            {
                text.Append("10000\r\n");
                text.Append('0', 65536);
                text.Append("\r\n");
            }
            return text.Append("0\r\n\r\n").ToString();
        }

        [Test]
        public void ARedirectToAnotherHttpAddressIsFollowed()
        {
            Engine.ServeHttp(server, "/config_ENGLISH.json", 302, "Location: /real/config.json", new byte[0]);
            Serve("/real/config.json", Config(Entry("MINIFIG", 1, "Moved", "s", "")));
            LaunchCatalogueOnly();
            Assert.AreEqual("Moved", catalog.GetCatalogEntries(EEntryType.MINIFIG)[0].Name);
            Assert.IsFalse(File.Exists(CatalogManager.ActiveCatalogFolder + "config_ENGLISH.json"));
        }

        [Test]
        public void ImagesWithoutAUsableNameAreSkippedAndNothingLeavesTheImageFolder()
        {
            string victim = Path.Combine(folder, "Catalog", "ENGLISH", "keep.txt");
            Directory.CreateDirectory(Path.GetDirectoryName(victim));
            File.WriteAllText(victim, "keep");
            ServeImage("ok.png");
            WriteOverride(Config(Entry("MINIFIG", 1, "Dots", "s", baseUrl + "/img/.."), Entry("MINIFIG", 2, "Empty", "s", baseUrl + "/img/"),
                                 Entry("MINIFIG", 3, "Query", "s", baseUrl + "/img/ok.png?a=/../../keep.txt"), Entry("MINIFIG", 4, "Hidden", "s", baseUrl + "/img/.keep"),
                                 Entry("MINIFIG", 5, "Back", "s", baseUrl + "/img/..\\\\keep.txt")));
            LaunchCatalogueOnly();
            CollectionAssert.AreEqual(new[] { "ok.png" }, FilesUnder(CatalogManager.ActiveImageFolder));
            List<CatalogEntry> figures = catalog.GetCatalogEntries(EEntryType.MINIFIG);
            Assert.AreEqual(string.Empty, figures[0].ImageFullPath);
            Assert.AreEqual(CatalogManager.ActiveImageFolder + "ok.png", figures[2].ImageFullPath);

            WriteOverride(Config());
            LaunchCatalogueOnly();
            Assert.IsTrue(File.Exists(victim), "clean-up deletes inside the image folder only");
        }

        [Test]
        public void ATrustedTlsServerIsRead()
        {
            int tls = StartServer(true);
            Engine.ServeHttp(tls, "/config.json", 200, "", Encoding.UTF8.GetBytes(Config(Entry("MINIFIG", 4, "Secure", "s", ""))));
            string certificate = File.ReadAllText(Engine.HttpServerCertificatePath(tls));
            byte[] trusted = Convert.FromBase64String(certificate.Replace("-----BEGIN CERTIFICATE-----", "").Replace("-----END CERTIFICATE-----", "").Trim());
            CatalogSettings.CertificateCheck = (sender, cert, chain, errors) => cert != null && Convert.ToBase64String(cert.GetRawCertData()) == Convert.ToBase64String(trusted);
            CatalogSettings.ConfigUrls[ELanguage.ENGLISH] = Engine.HttpServerBaseUrl(tls) + "/config.json";
            LaunchCatalogueOnly();
            Assert.AreEqual("Secure", catalog.GetCatalogEntries(EEntryType.MINIFIG)[0].Name);
        }

        [Test]
        public void ADamagedSavedCopyIsLoggedAndTheDefaultServes()
        {
            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 1, "Saved", "s", "")));
            LaunchCatalogueOnly();
            string copy = QuickSaves().PathOf(CatalogManager.CatalogConfigFile, false);
            byte[] bytes = File.ReadAllBytes(copy);
            Array.Resize(ref bytes, bytes.Length / 2);
            File.WriteAllBytes(copy, bytes);
            Engine.ServeHttp(server, "/config_ENGLISH.json", 404, "", new byte[0]);
            LaunchCatalogueOnly();
            Assert.AreEqual(2, catalog.GetCatalogEntries(0).Count, "the built-in links");
        }

        // A catalogue kept before the languages took their names "ENGLISH" ...: its copy under the
        // id "CatalogEnglishConfig" and its images in "Catalog/English/". An offline launch still
        // shows it, the copy is written under the current id and the images take the current
        // folder without being downloaded again.
        [Test]
        public void ACatalogueKeptUnderTheEarlierLanguageNamesIsStillFoundAndTakesTheCurrentOnes()
        {
            ServeImage("a.png");
            ServeConfig(ELanguage.ENGLISH, Config(Entry("MINIFIG", 1, "Saved", "s", ImageUrl("a.png"))));
            LaunchCatalogueOnly();
            StringAssert.EndsWith("/Catalog/ENGLISH/", CatalogManager.ActiveCatalogFolder);
            Assert.AreEqual("CatalogENGLISHConfig", CatalogManager.CatalogConfigFile);
            string copy = QuickSaves().PathOf(CatalogManager.CatalogConfigFile, false);
            string legacyCopy = QuickSaves().PathOf("CatalogEnglishConfig", false);
            string legacyFolder = CatalogManager.CatalogFolder + "English";
            File.Move(copy, legacyCopy);
            Directory.Move(CatalogManager.ActiveCatalogFolder.TrimEnd('/'), legacyFolder);

            Engine.ServeHttp(server, "/config_ENGLISH.json", 404, "", new byte[0]);
            LaunchCatalogueOnly();
            CatalogEntry figure = catalog.GetCatalogEntries(EEntryType.MINIFIG)[0];
            Assert.AreEqual("Saved", figure.Name);
            Assert.AreEqual(CatalogManager.ActiveImageFolder + "a.png", figure.ImageFullPath);
            CollectionAssert.AreEqual(new[] { "a.png" }, FilesUnder(CatalogManager.ActiveImageFolder));
            Assert.AreEqual(1, Requests("/img/a.png"), "the cached image is not downloaded again");
            Assert.IsFalse(Directory.Exists(legacyFolder));
            Assert.IsTrue(File.Exists(copy), "written under the current id");
            Assert.IsTrue(File.Exists(legacyCopy), "the earlier copy is left as it was");

            // The current copy serves from now on, the earlier one no longer read.
            File.Delete(legacyCopy);
            LaunchCatalogueOnly();
            Assert.AreEqual("Saved", catalog.GetCatalogEntries(EEntryType.MINIFIG)[0].Name);
        }

        static TolvarEngine.SaveMethodQuick QuickSaves() { return TolvarEngine.ProfileManager.InstanceQuick; }
    }

    [TestFixture]
    public class CatalogTextTests
    {
        // (address, file name, usable as a cache name)
        public static readonly object[] Names =
        {
            new object[] { null, "", false }, new object[] { "", "", false }, new object[] { "a.png", "a.png", true },
            new object[] { "http://h/p/a.png", "a.png", true }, new object[] { "http://h/p/a.png?x=/y#z", "a.png", true },
            new object[] { "http://h/x?a=/", "x", true }, new object[] { "http://h/p/..", "..", false }, new object[] { "http://h/p/.", ".", false },
            new object[] { "http://h/p/", "", false }, new object[] { "http://h/.hidden", ".hidden", false }, new object[] { "http://h/a\\..\\b", "a\\..\\b", false },
            new object[] { "http://h/" + new string('n', 128), new string('n', 128), true }, new object[] { "http://h/" + new string('n', 129), new string('n', 129), false },
            new object[] { "http://h/a b.png", "a b.png", false }, new object[] { "http://h/Ä.png", "Ä.png", false }, new object[] { "http://h/a-b_c.9", "a-b_c.9", true },
        };

        [TestCaseSource("Names")]
        public void CacheNamesAreTheLastSegmentAndOnlyPlainOnesAreUsed(string url, string name, bool usable)
        {
            Assert.AreEqual(name, CatalogManager.GetFileNameFromURL(url));
            Assert.AreEqual(usable, CatalogFiles.IsCacheName(name));
        }

        [Test]
        public void NestingPast64LevelsIsRefusedBeforeParsing()
        {
            Func<int, string> nested = depth => "{\"entries\":[" + new string('[', depth - 2) + new string(']', depth - 2) + "]}";
            Assert.AreEqual(64, CatalogJson.Depth(nested(64)));
            Assert.IsNotNull(CatalogJson.Parse(nested(64)));
            Assert.Throws<InvalidDataException>(() => CatalogJson.Parse(nested(65)));
            Assert.Throws<InvalidDataException>(() => CatalogJson.Parse("{\"entries\":[" + new string('[', 100000)));
            Assert.AreEqual(1, CatalogJson.Depth("{\"a\":\"[[[{{{\\\"[[\"}"), "brackets inside strings do not count");
        }

        [Test]
        public void DatesReadInTheCurrentCultureOrAsTheSmallestDate()
        {
            Assert.AreEqual(new DateTime(2026, 3, 4, 5, 6, 7), CatalogManager.GetDateTimeFromString("2026-03-04T05:06:07"));
            Assert.AreEqual(DateTime.MinValue, CatalogManager.GetDateTimeFromString("not a date"));
            Assert.AreEqual(DateTime.MinValue, CatalogManager.GetDateTimeFromString(""));
        }

        [Test]
        public void ImageListsAndTheirDifference()
        {
            System.Json.JsonValue config = CatalogJson.Parse("{\"entries\":[{\"image\":\"a\"},{\"image\":\"\"},{},{\"image\":3}]}");
            CollectionAssert.AreEqual(new[] { "a", "", "", "" }, CatalogManager.GetImageListFromConfig(config));
            Assert.IsNull(CatalogManager.GetImageListFromConfig(null));
            CollectionAssert.AreEqual(new[] { "a", "c" }, CatalogManager.GetFilesNotFoundIn(new List<string> { "a", "b", "c" }, new List<string> { "b" }));
            Assert.IsNull(CatalogManager.GetFilesNotFoundIn(new List<string> { "a" }, null));
        }

        [Test]
        public void ConfigEntriesAreMadeFromTheirValuesWithQuotesEscaped()
        {
            System.Json.JsonValue entry = CatalogManager.JSONConfigEntry(EEntryType.WEB_LINK, 12, "a \"b\"", "d\\e", "", "s", "e");
            Assert.AreEqual("WEB_LINK", (string)entry["type"]);
            Assert.AreEqual(12, (int)entry["id"]);
            Assert.AreEqual("a \"b\"", (string)entry["name"]);
            Assert.AreEqual("d\\e", (string)entry["details"]);
        }
    }
}
