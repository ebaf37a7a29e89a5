using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsTextTests
{
    // Counts the OnLocalize broadcasts that reach its root.
    public class LocalizeCounter : RezuZarozuzer
    {
        public static int heard;

        void OnLocalize() { ++heard; }
    }

    // Each test starts with nothing loaded, no saved language and no resources.
    [TestFixture]
    public class LocalizationTests
    {
        const string Table =
            "\uFEFFKEY,English,French,German\n" +
            "Hello,Hello,Bonjour,Hallo\n" +
            "Short,Only English\n" +
            "Greeting,Hi,Salut,Hallo\n" +
            "Greeting Mobile,Hey,Coucou,Na\n" +
            "Partial,Full,Plein,Voll\n" +
            "Partial Mobile,Variant\n" +
            "Poem,\"Roses,\nviolets\",\"Roses,\nviolettes\",\"Rosen,\nVeilchen\"\n" +
            "Hello,Duplicate,Doublon,Doppelt\n" +
            "Empty,,x,y\n";

        readonly List<Object> made = new List<Object>();
        GameObject root;

        [TestFixtureSetUp]
        public void StartManagers()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
        }

        [SetUp]
        public void Unload()
        {
            PlayerPrefs.DeleteAll();
            Engine.ClearResources();
            Localization.dictionary = null;
            LocalizeCounter.heard = 0;
            root = Engine.CreateGameObject("root");
            made.Add(root);
            Engine.AddScriptComponent(root, typeof(UIRoot));
            Engine.AddScriptComponent(root, typeof(LocalizeCounter));
        }

        [TearDown]
        public void Forget()
        {
            Localization.dictionary = null;
            Engine.ClearResources();
            PlayerPrefs.DeleteAll();
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        void Resource(string name, string text)
        {
            TextAsset asset = Engine.CreateTextAsset(name, Encoding.UTF8.GetBytes(text));
            made.Add(asset);
            Engine.AddResource(name, asset);
        }

        static string[] Errors(Action body)
        {
            const string prefix = "TolvarEngine.Debug - ";
            return Engine.LoggedDuring(body)
                .Where(line => line.Contains(" ERROR ") || line.Contains(" WARN "))
                .Select(line => line.Substring(line.IndexOf(prefix, StringComparison.Ordinal) + prefix.Length).TrimEnd('\n'))
                .ToArray();
        }

        // The runtime's own words for adding a key twice, which the error ends with.
        static string DuplicateAddMessage(string key)
        {
            try
            {
                new Dictionary<string, int> { { key, 1 }, { key, 2 } };
            }
            catch (ArgumentException ex)
            {
                return ex.Message;
            }
            return null;
        }

        [Test]
        public void TheFirstLookupLoadsTheTableAndSelectsTheDefaultLanguage()
        {
            Resource(WidgetLocalizationTexts.TableResource, Table);
            string[] errors = Errors(() => Assert.AreEqual("Hello", Localization.Get("Hello")));
            Assert.AreEqual(new[] { "The localization table holds the key \"Hello\" more than once; the first row is kept: " +
                                    DuplicateAddMessage("Hello") }, errors);
            Assert.AreEqual("English", Localization.language);
            Assert.AreEqual(new[] { "English", "French", "German" }, Localization.knownLanguages);
            Assert.AreEqual("English", PlayerPrefs.GetString(WidgetLocalizationTexts.LanguagePreferenceKey));
            Assert.AreEqual(1, LocalizeCounter.heard, "the selection is broadcast");
        }

        [TestCase("French", "Hello", "Bonjour", TestName = "a text of the selected column")]
        [TestCase("French", "Short", "Short", TestName = "a row too short for the column gives the key")]
        [TestCase("French", "Missing", "Missing", TestName = "a missing key gives the key")]
        [TestCase("French", "Greeting", "Coucou", TestName = "the variant key comes first")]
        [TestCase("French", "Partial", "Plein", TestName = "a variant too short gives the plain key's text")]
        [TestCase("English", "Partial", "Variant", TestName = "a variant long enough")]
        [TestCase("German", "Poem", "Rosen,\nVeilchen", TestName = "a quoted two-line cell")]
        [TestCase("English", "Empty", "", TestName = "an empty text is returned as it is")]
        [TestCase("Klingon", "Hello", "Hello", TestName = "a language that is no column falls back")]
        public void LookupTable(string language, string key, string expected)
        {
            Resource(WidgetLocalizationTexts.TableResource, Table);
            Errors(() => Localization.language = language);
            Assert.AreEqual(expected, Localization.Get(key));
        }

        [Test]
        public void ASavedLanguageThatIsNoColumnGivesTheFallbackAndSavesIt()
        {
            Resource(WidgetLocalizationTexts.TableResource, Table);
            PlayerPrefs.SetString(WidgetLocalizationTexts.LanguagePreferenceKey, "Klingon");
            Errors(() => Assert.AreEqual("Hello", Localization.Get("Hello")));
            Assert.AreEqual(WidgetLocalizationTexts.FallbackLanguage, Localization.language);
            Assert.AreEqual(WidgetLocalizationTexts.FallbackLanguage, PlayerPrefs.GetString(WidgetLocalizationTexts.LanguagePreferenceKey));
        }

        [Test]
        public void EachChangeIsBroadcastOnceAndTheSameNameChangesNothing()
        {
            Resource(WidgetLocalizationTexts.TableResource, Table);
            Errors(() => Localization.language = "French");
            Assert.AreEqual(1, LocalizeCounter.heard);
            Localization.language = "French";
            Assert.AreEqual(1, LocalizeCounter.heard, "the current name does nothing");
            Localization.language = "German";
            Assert.AreEqual(2, LocalizeCounter.heard);
            Assert.AreEqual("Hallo", Localization.Get("Hello"));
            Assert.AreEqual("German", PlayerPrefs.GetString(WidgetLocalizationTexts.LanguagePreferenceKey));
        }

        [TestCase("KEY\nHello,Bonjour\n", TestName = "a header of one cell")]
        [TestCase("\n\n", TestName = "no record")]
        public void AnUnusableTableFallsBackToTheKeyValueTexts(string table)
        {
            Resource(WidgetLocalizationTexts.TableResource, table);
            Resource("English", "Hello = Hi there\nBye=See you\\nsoon\n");
            Assert.AreEqual("Hi there", Localization.Get("Hello"));
            Assert.AreEqual("See you\nsoon", Localization.Get("Bye"));
            Assert.AreEqual(new[] { "English" }, Localization.knownLanguages);
            Assert.IsTrue(Localization.Exists("Bye"));
            Assert.IsFalse(Localization.Exists("Nope"));
        }

        [Test]
        public void WithNeitherTheLanguageNorTheFallbackEveryLookupGivesItsKey()
        {
            Resource(WidgetLocalizationTexts.TableResource, "KEY,French\nHello,Bonjour\n");
            Localization.language = "German";
            Assert.AreEqual("German", Localization.language, "the requested name is kept");
            Assert.AreEqual("Hello", Localization.Get("Hello"));
            Assert.IsFalse(Localization.Exists("Hello"), "both dictionaries are cleared");
        }

        [Test]
        public void AnEmptyLanguageDeletesTheSavedOne()
        {
            Resource(WidgetLocalizationTexts.TableResource, "KEY,French\nHello,Bonjour\n");
            Localization.language = "French";
            Assert.IsTrue(PlayerPrefs.HasKey(WidgetLocalizationTexts.LanguagePreferenceKey));
            Localization.language = "";
            Assert.IsFalse(PlayerPrefs.HasKey(WidgetLocalizationTexts.LanguagePreferenceKey));
        }

        [Test]
        public void SetSwitchesToKeyValueTextsAndIsBroadcast()
        {
            Localization.Set("Pirate", new Dictionary<string, string> { { "Hello", "Ahoy" }, { "Hello Mobile", "Arr" } });
            Assert.AreEqual(1, LocalizeCounter.heard);
            Assert.AreEqual("Arr", Localization.Get("Hello"), "the variant key first");
            Assert.AreEqual("Pirate", Localization.language);
            Assert.AreEqual(new[] { "Pirate" }, Localization.knownLanguages);
        }
    
        GameObject Under(GameObject parent, string name)
        {
            GameObject go = Engine.CreateGameObject(name);
            made.Add(go);
            go.transform.parent = parent.transform;
            return go;
        }

        static void Frame()
        {
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
        }

        [Test]
        public void ALocalizedLabelFollowsTheLanguageAndAnInputsLabelGetsItsEmptyText()
        {
            Resource(WidgetLocalizationTexts.TableResource, Table);
            UILabel plain = (UILabel)Engine.AddScriptComponent(Under(root, "plain"), typeof(UILabel));
            plain.text = "Hello";
            Engine.AddScriptComponent(plain.gameObject, typeof(UILocalize));

            GameObject field = Under(root, "field");
            UIInput input = (UIInput)Engine.AddScriptComponent(field, typeof(UIInput));
            UILabel shown = (UILabel)Engine.AddScriptComponent(Under(field, "shown"), typeof(UILabel));
            input.label = shown;
            UILocalize hint = (UILocalize)Engine.AddScriptComponent(shown.gameObject, typeof(UILocalize));
            hint.key = "Greeting";

            Errors(() => Frame());
            Assert.AreEqual("Hello", plain.text, "the label's own text is the key");
            Assert.AreEqual("Hey", input.defaultText, "an input's label gives its text to the input");
            Errors(() => Localization.language = "French");
            Assert.AreEqual("Bonjour", plain.text, "the change reaches the label");
            Assert.AreEqual("Coucou", input.defaultText);
            Assert.AreEqual("Coucou", shown.text, "the empty field shows it");
        }
    }
}
