using System.Collections.Generic;
using AppMovie;
using AppUI;
using AppUiTests;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppCaptureTests
{
    // The capture screen's texts as the app's own translation table gives them: every text the
    // delete popup asks for, for every colour, in each language of the table.
    [TestFixture]
    public class CaptureTextTests : ScreenFixture
    {
        [SetUp]
        public void LoadTable() { TranslationTable.Load(); }

        [TearDown]
        public void UnloadTable() { TranslationTable.Unload(); }

        // A text that came back as its key, or one whose row lacks the language's cell.
        static void AssertTranslated(string text, string what)
        {
            Assert.IsFalse(string.IsNullOrEmpty(text), what + " is empty");
            foreach (string prefix in new[] { "CAPTURE_", CaptureTexts.ColourNamePrefix, "POPUP_" })
                Assert.IsFalse(text.Contains(prefix), what + " reads " + text);
        }

        [TestCase("English", "Delete guide lines?", "red")]
        [TestCase("French", "Effacer les lignes guides ?", "rouge")]
        [TestCase("German", "Hilfslinien löschen?", "Rot")]
        public void TheDeletePopupReadsInTheLanguageForEveryColour(string language, string title, string red)
        {
            Localization.language = language;
            Assert.AreEqual(language, Localization.language);
            Assert.AreEqual(red, SplineManager.GetColorName((int)EColor.RED));
            HashSet<string> names = new HashSet<string>();
            foreach (EColor colour in System.Enum.GetValues(typeof(EColor)))
            {
                lines.CurrentColor = (int)colour;
                PopupData popup = menu.DeleteLinesPopup();
                string name = SplineManager.GetColorName((int)colour);
                AssertTranslated(name, colour + "'s name");
                Assert.IsTrue(names.Add(name), colour + "'s name " + name + " is another colour's too");
                Assert.AreEqual(title, popup.Title);
                AssertTranslated(popup.Description, "the text for " + colour);
                StringAssert.Contains(name, popup.Description);
                StringAssert.DoesNotContain("{0}", popup.Description);
                Assert.AreEqual(3, popup.CommandList.Count);
                foreach (PopupCommand command in popup.CommandList)
                    AssertTranslated(command.label, "a command for " + colour);
            }
        }
    }
}
