using System;
using System.Collections.Generic;
using App;
using NUnit.Framework;
using VuzerAroved;

namespace AppUtilsTests
{
    [Flags]
    public enum Marked
    {
        [StringValue("one"), IntValue(7), FloatValue(2.5f), BoolValue(true)] First = 1,
        Second = 2,
        [IntValue(9)] Fourth = 4,
    }

    [TestFixture]
    public class UtilTests
    {
        [TestCase(1024UL, 1024f, StringUtil.ByteUnitKey)]
        [TestCase(0UL, 0f, StringUtil.ByteUnitKey)]
        [TestCase(1025UL, 1025f / 1024f, StringUtil.KiloByteUnitKey)]
        [TestCase(1048576UL, 1024f, StringUtil.KiloByteUnitKey)]
        [TestCase(20971520UL, 20f, StringUtil.MegaByteUnitKey)]
        [TestCase(1073741825UL * 3, 3f, StringUtil.GigaByteUnitKey)]
        public void FileSizesScaleIntoTheirUnitOnlyAboveEachBoundary(ulong bytes, float expected, string expectedUnit)
        {
            string unit;
            Assert.AreEqual(expected, StringUtil.ScaleFileSize(bytes, out unit), 1e-4f);
            Assert.AreEqual(expectedUnit, unit);
        }

        [TestCase(59.9f, "00:59")]
        [TestCase(125.0f, "02:05")]
        [TestCase(0f, "00:00")]
        public void ClockStringsFloorMinutesAndSeconds(float seconds, string expected)
        {
            Assert.AreEqual(expected, TimeUtil.ConvertToClockString(seconds));
        }

        [Test]
        public void StopWatchStringsAddFlooredHundredths()
        {
            Assert.AreEqual("01:01.25", TimeUtil.ConvertToStopWatchString(61.257f));
        }

        [Test]
        public void ValueAttributesAnswerTheirValuesOrTheDefaults()
        {
            Assert.AreEqual("one", EnumUtil.GetStringValue(Marked.First));
            Assert.AreEqual(7, EnumUtil.GetIntValue(Marked.First));
            Assert.AreEqual(2.5f, EnumUtil.GetFloatValue(Marked.First));
            Assert.IsTrue(EnumUtil.GetBoolValue(Marked.First));
            Assert.AreEqual(4, EnumUtil.GetAttributes(Marked.First).Length);
            Assert.AreEqual(1, EnumUtil.GetAttributes<IntValue>(Marked.Fourth).Length);

            Assert.IsNull(EnumUtil.GetAttribute<StringValue>(Marked.Second));
            Assert.IsNull(EnumUtil.GetStringValue(Marked.Second));
            Assert.AreEqual(0, EnumUtil.GetIntValue(Marked.Second));
            Assert.AreEqual(0f, EnumUtil.GetFloatValue(Marked.Second));
            Assert.IsFalse(EnumUtil.GetBoolValue(Marked.Second));
            Assert.IsEmpty(EnumUtil.GetAttributes(Marked.Second));
        }

        [Test]
        public void AValueThatIsNoMemberHasNoAttributes()
        {
            Assert.IsEmpty(EnumUtil.GetAttributes(Marked.First | Marked.Fourth));
            Assert.AreEqual(0, EnumUtil.GetIntValue((Marked)64));
        }

        [Test]
        public void FlagListsComeBackInTextOrder()
        {
            CollectionAssert.AreEqual(new[] { Marked.First, Marked.Fourth }, EnumUtil.GetFlagList<Marked>(Marked.Fourth | Marked.First));
            CollectionAssert.AreEqual(new[] { Marked.Second }, EnumUtil.GetFlagList<Marked>(Marked.Second));
        }

        [Test]
        public void SafeInvokeCallsOnlyWhatIsThere()
        {
            FunctionUtil.SafeInvoke(null);
            FunctionUtil.SafeInvoke<int>(null, 1);
            FunctionUtil.SafeInvoke<int, int>(null, 1, 2);
            FunctionUtil.SafeInvoke<int, int, int>(null, 1, 2, 3);
            int sum = 0;
            FunctionUtil.SafeInvoke(() => sum += 1);
            FunctionUtil.SafeInvoke(a => sum += a, 10);
            FunctionUtil.SafeInvoke((a, b) => sum += a * b, 10, 10);
            FunctionUtil.SafeInvoke((a, b, c) => sum += a * b * c, 10, 10, 10);
            Assert.AreEqual(1111, sum);
        }

        [TestCase(new[] { 1, 2 }, new[] { 2, 1, 3 }, true)]
        [TestCase(new[] { 1, 4 }, new[] { 1, 2 }, false)]
        [TestCase(new int[0], new[] { 1 }, true)]
        public void ListsAreIdenticalWhenEveryElementOccursInTheOther(int[] list, int[] other, bool expected)
        {
            Assert.AreEqual(expected, ListUtil.ValidateIsListIdentical(new List<int>(list), new List<int>(other)));
        }

        [Test]
        public void ListTextsAreBracketedAndControlCharactersShowTheirCodes()
        {
            Assert.AreEqual("[1, 2, 3]", ListUtil.ListToString(new List<int> { 1, 2, 3 }));
            Assert.AreEqual("[]", ListUtil.ListToString(new List<string>()));
            Assert.AreEqual("[a, \\10, \\0]", ListUtil.CharListToString(new List<char> { 'a', '\n', '\0' }));
        }

        static AudioKit.AudioItem Sound(string name) { return new AudioKit.AudioItem { Name = name }; }

        [Test]
        public void SoundsSortByNameIgnoringCaseWithMissingOnesFirst()
        {
            // By character code: "_" (95) comes before the lower-case letters.
            List<AudioKit.AudioItem> sounds = new List<AudioKit.AudioItem> { Sound("beta"), null, Sound("Alpha"), Sound("_x"), Sound("alpha2"), null };
            sounds.Sort(ListUtil.SortSoundsAlphabetically);
            CollectionAssert.AreEqual(new string[] { null, null, "_x", "Alpha", "alpha2", "beta" }, sounds.ConvertAll(s => s == null ? null : s.Name));
            Assert.AreEqual(0, ListUtil.SortSoundsAlphabetically(null, null));
            Assert.AreEqual(0, ListUtil.SortSoundsAlphabetically(Sound("Bell"), Sound("bELL")));
        }

        [TestCase(0, int.MaxValue, "1, 2, 3, ")]
        [TestCase(1, 3, "2, 3, ")]
        [TestCase(1, 2, "2, ")]
        [TestCase(2, 2, "")]
        [TestCase(3, 1, "")]
        public void ArrayTextsRunFromStartToBeforeEnd(int start, int end, string expected)
        {
            Assert.AreEqual(expected, ArrayUtil.ToString(new[] { 1, 2, 3 }, start, end));
        }

        [Test]
        public void ArrayTextsDefaultToTheWholeArray()
        {
            Assert.AreEqual("1, 2, 3, ", ArrayUtil.ToString(new[] { 1, 2, 3 }));
            Assert.AreEqual("3, ", ArrayUtil.ToString(new[] { 1, 2, 3 }, 2));
        }

        [Test]
        public void BytesAreUpperCaseHexPairs()
        {
            byte[] bytes = { 0x0A, 0xFF, 0x10, 0x00 };
            Assert.AreEqual("0A FF 10 00", ByteArrayUtil.ToString(bytes));
            Assert.AreEqual("10 00", ByteArrayUtil.ToString(bytes, 2));
            Assert.AreEqual("FF", ByteArrayUtil.ToString(bytes, 1, 1));
        }

        [Test]
        public void ControlCharactersAreNamedAndOthersKept()
        {
            Assert.AreEqual("a<TAB>b<LF><NUL><US> ", StringUtil.ShowAllCharacters("a\tb\n\0\x1f "));
        }

        [Test]
        public void FileNamesLoseForbiddenCharacters()
        {
            Assert.AreEqual("a_b_c_d.txt", StringUtil.MakeValidFileName("a/b\\c\0d.txt"));
        }

        [Test]
        public void DocumentDatesUseApostrophesInTheirOffset()
        {
            DateTime date = new DateTime(2014, 3, 9, 17, 5, 2, DateTimeKind.Local);
            string text = DateUtil.ToASN1Format(date);
            StringAssert.StartsWith("20140309170502", text);
            StringAssert.DoesNotContain(":", text);
            StringAssert.IsMatch("^\\d{14}[+-]\\d\\d'\\d\\d$", text);
        }

        [TestCase(SystemLanguage.French, ELanguage.FRENCH)]
        [TestCase(SystemLanguage.Italian, ELanguage.ITALIAN)]
        [TestCase(SystemLanguage.German, ELanguage.GERMAN)]
        [TestCase(SystemLanguage.Spanish, ELanguage.SPANISH)]
        [TestCase(SystemLanguage.Portuguese, ELanguage.PORTUGUESE)]
        [TestCase(SystemLanguage.English, ELanguage.ENGLISH)]
        [TestCase(SystemLanguage.Japanese, ELanguage.ENGLISH)]
        public void SystemLanguagesMapToTheAppsLanguages(SystemLanguage language, ELanguage expected)
        {
            Assert.AreEqual(expected, LocaleUtil.ToLanguage(language));
        }

        [Test]
        public void TheLocalClockIsInSecondsAndStartsAtFirstUse()
        {
            double before = DateTime.Now.Ticks * 1e-7;
            double now = SystemTime.time;
            Assert.GreaterOrEqual(now, before);
            Assert.LessOrEqual(SystemTime.startTime, now);
        }
    }
}
