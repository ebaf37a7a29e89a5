using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Text.RegularExpressions;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    // The app's own translation table against every localization key the app's code names: a
    // key without its row, or a row without a language's cell, would show the raw key on screen.
    [TestFixture]
    public class PopupTextTests : UiKitFixture
    {
        static readonly Regex KeyShape = new Regex("^[A-Z][A-Z0-9_]*[A-Z0-9]$");

        [SetUp]
        public void LoadTable() { TranslationTable.Load(); }

        [TearDown]
        public void UnloadTable() { TranslationTable.Unload(); }

        // Every constant of the app named "...Key" (or a "...Keys" list) whose value has a key's
        // shape, and the gate's direction names built from their prefix.
        static IEnumerable<string> KeysTheAppUses()
        {
            const BindingFlags statics = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static;
            foreach (Type type in typeof(AppUiTexts).Assembly.GetTypes())
            {
                foreach (FieldInfo field in type.GetFields(statics))
                {
                    if (field.Name.EndsWith("Key", StringComparison.Ordinal) && field.FieldType == typeof(string))
                    {
                        string key = (string)field.GetValue(null);
                        if (key != null && KeyShape.IsMatch(key))
                            yield return key;
                    }
                    else if (field.Name.EndsWith("Keys", StringComparison.Ordinal) && field.FieldType == typeof(string[]))
                    {
                        foreach (string key in (string[])field.GetValue(null) ?? new string[0])
                            if (key != null && KeyShape.IsMatch(key))
                                yield return key;
                    }
                }
            }
            foreach (ESwipeDirection direction in Enum.GetValues(typeof(ESwipeDirection)))
                if (direction != ESwipeDirection.None)
                    yield return AppUiTexts.DirectionKeyPrefix + direction;
        }

        [Test]
        public void EveryKeyHasATextInEveryLanguage()
        {
            string[] languages = Localization.knownLanguages;
            CollectionAssert.AreEqual(new[] { "English", "French", "German" }, languages);
            List<string> keys = KeysTheAppUses().Distinct().OrderBy(key => key, StringComparer.Ordinal).ToList();
            // The popups the road showed raw keys for are among them.
            CollectionAssert.IsSubsetOf(new[] { AppUiTexts.GateInstructionsKey,
                                                AppExport.PdfExportTexts.CancelTitleKey, AppExport.PdfExportTexts.CancelStopKey }, keys);
            List<string> missing = new List<string>();
            foreach (string key in keys)
            {
                string[] texts;
                if (!Localization.dictionary.TryGetValue(key, out texts))
                {
                    missing.Add(key + ": no row");
                    continue;
                }
                for (int i = 0; i < languages.Length; ++i)
                    if (i >= texts.Length || string.IsNullOrEmpty(texts[i]))
                        missing.Add(key + ": no " + languages[i] + " text");
            }
            CollectionAssert.IsEmpty(missing);
        }

        // The gate draws a direction and a finger count each time it is shown: the texts it is
        // given must name both, in words of the language.
        [TestCase("English", AppUiTexts.GateInstructionsKey, "left", "2")]
        [TestCase("French", AppUiTexts.GateInstructionsKey, "la gauche", "2")]
        [TestCase("German", AppUiTexts.GateInstructionsKey, "links", "2")]
        [TestCase("English", AppExport.PdfExportTexts.OfferTextKey, "left", "2")]
        [TestCase("French", AppExport.PdfExportTexts.OfferTextKey, "la gauche", "2")]
        [TestCase("German", AppExport.PdfExportTexts.OfferTextKey, "links", "2")]
        public void GateTextsNameTheDrawnDirectionAndFingers(string language, string key, string left, string two)
        {
            Localization.language = language;
            Assert.AreEqual(language, Localization.language);
            string text = PopupScreen_ShopGate.Instructions(Localization.Get(key), ESwipeDirection.Left, 2);
            StringAssert.Contains(left, text);
            StringAssert.Contains(two, text);
            StringAssert.DoesNotContain("{", text);
            StringAssert.DoesNotContain(AppUiTexts.DirectionKeyPrefix, text);
            string up = PopupScreen_ShopGate.Instructions(Localization.Get(key), ESwipeDirection.Up, 3);
            Assert.AreNotEqual(text, up);
            StringAssert.Contains("3", up);
        }

        // Texts filled in by their callers keep their placeholders in every language.
        [TestCase(AppUiTexts.DiskFullTextKey, AppUiTexts.SizePlaceholder)]
        [TestCase(AppScreens.ScreensTexts.MovieLimitTextKey, "{0}")]
        public void FilledTextsKeepTheirPlaceholder(string key, string placeholder)
        {
            foreach (string language in Localization.knownLanguages)
            {
                Localization.language = language;
                StringAssert.Contains(placeholder, Localization.Get(key), language);
            }
        }
    }
}
