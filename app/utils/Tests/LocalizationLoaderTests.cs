using System.Collections.Generic;
using System.Linq;
using System.Text;
using App;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppUtilsTests
{
    [TestFixture]
    public class LocalizationLoaderTests
    {
        const string Table =
            "KEY,English,French,German\n" +
            "FILESIZE_BYTES,bytes,octets,Bytes\n" +
            "FILESIZE_KB,KB,Ko,KB\n" +
            "FILESIZE_MB,MB,Mo,MB\n" +
            "FILESIZE_GB,GB,Go,GB\n";

        readonly List<Object> made = new List<Object>();
        SystemLanguage device;

        [SetUp]
        public void LoadTable()
        {
            Engine.EnsureApplicationManagers();
            PlayerPrefs.DeleteAll();
            Engine.ClearResources();
            Localization.dictionary = null;
            TextAsset asset = Engine.CreateTextAsset(WidgetLocalizationTexts.TableResource, Encoding.UTF8.GetBytes(Table));
            made.Add(asset);
            Engine.AddResource(WidgetLocalizationTexts.TableResource, asset);
            LocaleUtil.SystemLanguageSource = () => device;
        }

        [TearDown]
        public void Forget()
        {
            LocaleUtil.SystemLanguageSource = () => Application.systemLanguage;
            Localization.dictionary = null;
            Engine.ClearResources();
            PlayerPrefs.DeleteAll();
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        static string[] Warnings(System.Action body)
        {
            return Engine.LoggedDuring(body).Where(line => line.Contains(" WARN ") && line.Contains("Localization: ")).ToArray();
        }

        [Test]
        public void TheDevicesLanguageIsChosenAtStartAndAgainOnReturn()
        {
            device = SystemLanguage.French;
            GameObject holder = Engine.CreateGameObject("loader");
            made.Add(holder);
            string[] warnings = Warnings(() => Engine.AddScriptComponent(holder, typeof(LocalizationLoader)));
            Assert.AreEqual("French", Localization.language);
            Assert.AreEqual(1, warnings.Length);
            StringAssert.Contains(string.Format(UtilTexts.LanguageSelected, "French"), warnings[0]);

            device = SystemLanguage.German;
            holder.SendMessage("OnApplicationPause", true);
            Assert.AreEqual("French", Localization.language, "going away changes nothing");
            holder.SendMessage("OnApplicationPause", false);
            Assert.AreEqual("German", Localization.language);
        }

        [Test]
        public void ALanguageTheTextsLackFallsBackToTheDefault()
        {
            device = SystemLanguage.Italian;
            GameObject holder = Engine.CreateGameObject("loader");
            made.Add(holder);
            string[] warnings = Warnings(() => ((LocalizationLoader)Engine.AddScriptComponent(holder, typeof(LocalizationLoader))).LoadLocalization());
            Assert.AreEqual("English", Localization.language);
            Assert.AreEqual(2, warnings.Length, "at waking and at the call");
            StringAssert.Contains(string.Format(UtilTexts.LanguageNotKnown, "ITALIAN", "English"), warnings[1]);
        }

        [TestCase(1024UL, "1024 bytes")]
        [TestCase(1025UL, "1 KB")]
        [TestCase(1536UL, "1.5 KB")]
        [TestCase(20971520UL, "20 MB")]
        public void FileSizesAreWrittenInTheirLocalizedUnit(ulong bytes, string expected)
        {
            Localization.language = "English";
            Assert.AreEqual(expected, StringUtil.GetUserFriendlyFileSize(bytes));
        }

        [Test]
        public void FileSizeUnitsFollowTheLanguage()
        {
            Localization.language = "French";
            Assert.AreEqual("20 Mo", StringUtil.GetUserFriendlyFileSize(20971520UL));
        }
    }
}
