using System.IO;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    // The app's own translation table (Content/Texts/Localization.csv) as the widget toolkit's
    // table resource, for the suites that check the texts a person reads.
    public static class TranslationTable
    {
        static string TablePath
        {
            get { return Path.Combine(System.Environment.GetEnvironmentVariable("DERUD_CONTENT_DIR") ?? "", "Texts/Localization.csv"); }
        }

        public static void Load()
        {
            Assert.IsTrue(File.Exists(TablePath), "the translation table " + TablePath);
            Localization.dictionary = null;
            Engine.AddResource(WidgetLocalizationTexts.TableResource, Engine.CreateTextAsset("Localization", File.ReadAllBytes(TablePath)));
        }

        public static void Unload()
        {
            Localization.dictionary = null;
            PlayerPrefs.DeleteKey(WidgetLocalizationTexts.LanguagePreferenceKey);
        }
    }
}
