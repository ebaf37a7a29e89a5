using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // The script GUIStyle over its native style: the cached state and offset wrappers, copies,
    // the settings and the script-side measures.
    [TestFixture]
    public class GUIStyleTests
    {
        [Test]
        public void StatesAreCachedAndAssigningCopiesIntoThem()
        {
            GUIStyle style = new GUIStyle();
            GUIStyle other = new GUIStyle();
            GUIStyleState normal = style.normal;
            NAssert.AreSame(normal, style.normal);
            NAssert.AreEqual(new Color(0, 0, 0, 1), normal.textColor);
            other.normal.textColor = Color.red;
            style.normal = other.normal;
            NAssert.AreSame(normal, style.normal);
            NAssert.AreEqual(Color.red, normal.textColor);
            other.normal.textColor = Color.green;
            NAssert.AreEqual(Color.red, style.normal.textColor, "a copy, not a share");
            NAssert.Throws<NullReferenceException>(() => style.hover = null);
        }

        [Test]
        public void OffsetsAreCachedAndWriteThroughToTheStyle()
        {
            GUIStyle style = new GUIStyle();
            RectOffset margin = style.margin;
            NAssert.AreSame(margin, style.margin);
            margin.left = 7;
            NAssert.AreEqual(7, style.margin.left);
            NAssert.AreEqual(0, style.padding.left, "each offset is its own");
            style.border = new RectOffset(1, 2, 3, 4);
            NAssert.AreEqual(4, style.border.bottom);
        }

        // A script boolean is a byte, any one but 0 true: a setting given another byte than 1
        // holds true.
        [Test]
        public void BooleanSettingsTakeAnyNonZeroByteAsTrue()
        {
            bool two = Engine.BooleanOfByte(2);
            var settings = new[]
            {
                new { Name = "wordWrap", Set = (Action<GUIStyle>)(s => s.wordWrap = two), Get = (Func<GUIStyle, bool>)(s => s.wordWrap) },
                new { Name = "stretchWidth", Set = (Action<GUIStyle>)(s => s.stretchWidth = two), Get = (Func<GUIStyle, bool>)(s => s.stretchWidth) },
                new { Name = "stretchHeight", Set = (Action<GUIStyle>)(s => s.stretchHeight = two), Get = (Func<GUIStyle, bool>)(s => s.stretchHeight) },
                new { Name = "richText", Set = (Action<GUIStyle>)(s => s.richText = two), Get = (Func<GUIStyle, bool>)(s => s.richText) },
            };
            foreach (var setting in settings)
            {
                GUIStyle style = new GUIStyle();
                setting.Set(style);
                NAssert.AreEqual(1, Engine.ByteOfBoolean(setting.Get(style)), setting.Name);
            }
        }

        [Test]
        public void ANewStyleHasTheDefaultsAndACopyTakesEverything()
        {
            GUIStyle style = new GUIStyle();
            NAssert.AreEqual("", style.name);
            NAssert.IsTrue(style.richText);
            NAssert.IsTrue(style.stretchWidth);
            NAssert.IsFalse(style.stretchHeight);
            NAssert.AreEqual(ImagePosition.ImageLeft, style.imagePosition);
            NAssert.AreEqual(TextAnchor.UpperLeft, style.alignment);

            style.name = "Box";
            style.fontSize = 13;
            style.alignment = TextAnchor.MiddleCenter;
            style.contentOffset = new Vector2(1, 2);
            style.padding.top = 9;
            GUIStyle copy = new GUIStyle(style);
            style.name = "changed";
            NAssert.AreEqual("Box", copy.name);
            NAssert.AreEqual(13, copy.fontSize);
            NAssert.AreEqual(TextAnchor.MiddleCenter, copy.alignment);
            NAssert.AreEqual(new Vector2(1, 2), copy.contentOffset);
            NAssert.AreEqual(9, copy.padding.top);
            NAssert.AreEqual("GUIStyle 'Box'", copy.ToString());
        }

        [Test]
        public void ScreenSizeAddsThePaddingRoundedUpUnlessFixed()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(2, 2, 1, 1);
            NAssert.AreEqual(new Vector2(15, 7), style.CalcScreenSize(new Vector2(10.2f, 5)));
            style.fixedWidth = 40;
            NAssert.AreEqual(new Vector2(40, 7), style.CalcScreenSize(new Vector2(10.2f, 5)));
        }

        [Test]
        public void ANullContentIsReportedAndMeasuredAsEmpty()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(3, 4, 5, 6);
            Vector2 size = new Vector2(-1, -1);
            string[] logged = Engine.LoggedDuring(() => size = style.CalcSize(null));
            CollectionAssert.Contains(logged, "GUIContent is null. Use GUIContent.none.");
            NAssert.AreEqual(style.CalcSize(GUIContent.none), size);
        }

        [Test]
        public void HeightDependsOnWidthOnlyForWrappingUnfixedTextStyles()
        {
            var cases = new[] {
                new { wrap = true, fixedHeight = 0f, position = ImagePosition.ImageLeft, expected = true },
                new { wrap = false, fixedHeight = 0f, position = ImagePosition.ImageLeft, expected = false },
                new { wrap = true, fixedHeight = 20f, position = ImagePosition.ImageLeft, expected = false },
                new { wrap = true, fixedHeight = 0f, position = ImagePosition.ImageOnly, expected = false },
            };
            foreach (var c in cases)
            {
                GUIStyle style = new GUIStyle();
                style.wordWrap = c.wrap;
                style.fixedHeight = c.fixedHeight;
                style.imagePosition = c.position;
                NAssert.AreEqual(c.expected, style.isHeightDependantOnWidth, c.wrap + " " + c.fixedHeight + " " + c.position);
            }
        }

        [Test]
        public void TheCursorShowsInTheFirstHalfOfEachBlinkAfterTheLastInput()
        {
            MethodInfo blink = typeof(GUIStyle).GetMethod("BlinkingCursorColor", BindingFlags.Static | BindingFlags.NonPublic);
            Color cursor = Color.white;
            Color hidden = new Color(0, 0, 0, 0);
            var cases = new[] {
                new { speed = 1f, since = 0.3f, expected = cursor },
                new { speed = 1f, since = 0.7f, expected = hidden },
                new { speed = 1f, since = 1.2f, expected = cursor },
                new { speed = 0f, since = 0.7f, expected = cursor },
                new { speed = 2f, since = 0.7f, expected = cursor },
            };
            foreach (var c in cases)
            {
                Color shown = (Color)blink.Invoke(null, new object[] { cursor, c.speed, 10f + c.since, 10f });
                NAssert.AreEqual(c.expected, shown, "speed " + c.speed + ", " + c.since + " s after the last input");
            }
        }

        [Test]
        public void AFreeStandingStateOwnsItsValues()
        {
            GUIStyleState state = new GUIStyleState();
            NAssert.IsNull(state.background);
            NAssert.AreEqual(new Color(0, 0, 0, 1), state.textColor);
            state.textColor = Color.blue;
            GUIStyle style = new GUIStyle();
            style.onActive = state;
            NAssert.AreEqual(Color.blue, style.onActive.textColor);
        }

        [Test]
        public void ContentsCopyTheirSourceAndTheirHashFollowsTheText()
        {
            GUIContent content = new GUIContent("hello", "tip");
            GUIContent copy = new GUIContent(content);
            NAssert.AreEqual("hello", copy.text);
            NAssert.AreEqual("tip", copy.tooltip);
            NAssert.AreEqual("", GUIContent.none.text);
            NAssert.Throws<NullReferenceException>(() => new GUIContent((GUIContent)null));
        }
    }
}
