using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.IMGUIApi
{
    // Skins as assets: built-in and custom styles by name, the error style, the settings.
    [TestFixture]
    public class GUISkinTests
    {
        readonly List<Object> m_Made = new List<Object>();

        // The field serializer stores styles only while the GUI module reports their class.
        [TestFixtureSetUp]
        public void StartGUI()
        {
            Engine.EnsureGUI();
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (Object made in m_Made)
                Object.DestroyImmediate(made);
            m_Made.Clear();
        }

        GUISkin MakeSkin()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            m_Made.Add(skin);
            return skin;
        }

        [Test]
        public void BuiltInStylesAreFoundInAnyLetterCase()
        {
            GUISkin skin = MakeSkin();
            NAssert.AreSame(skin.button, skin.FindStyle("button"));
            NAssert.AreSame(skin.button, skin.FindStyle("BUTTON"));
            NAssert.AreSame(skin.horizontalScrollbarThumb, skin.FindStyle("horizontalscrollbarthumb"));
            NAssert.AreEqual("Box", skin.box.name);
            int count = 0;
            foreach (GUIStyle style in skin)
            {
                NAssert.IsNotNull(style);
                ++count;
            }
            NAssert.AreEqual(20, count, "the twenty built-in styles; the custom array holds one null");
        }

        [Test]
        public void ACustomStyleOverridesTheNameButNotTheField()
        {
            GUISkin skin = MakeSkin();
            GUIStyle builtIn = skin.label;
            GUIStyle custom = new GUIStyle();
            custom.name = "LABEL";
            GUIStyle own = new GUIStyle();
            own.name = "Panel";
            skin.customStyles = new GUIStyle[] { custom, null, own };
            NAssert.AreSame(custom, skin.FindStyle("Label"));
            NAssert.AreSame(builtIn, skin.label);
            NAssert.AreSame(own, skin.GetStyle("panel"));
        }

        [Test]
        public void AnAssignedStyleTakesTheFieldsName()
        {
            GUISkin skin = MakeSkin();
            GUIStyle style = new GUIStyle();
            style.name = "mine";
            skin.button = style;
            NAssert.AreEqual("Button", style.name);
            NAssert.AreSame(style, skin.FindStyle("Button"));
        }

        [Test]
        public void AMissingStyleIsTheOneRedErrorStyleWithAWarning()
        {
            GUISkin skin = MakeSkin();
            Engine.BeginLogCapture();
            GUIStyle first, second;
            int warnings = 0;
            try
            {
                first = skin.GetStyle("nowhere");
                second = skin.GetStyle("nowhere else");
                for (int i = 0; i < Engine.LogEntryCount(); ++i)
                {
                    if (Engine.LogEntryMessage(i).Contains("nowhere"))
                        ++warnings;
                }
            }
            finally
            {
                Engine.EndLogCapture();
            }
            NAssert.AreSame(first, second);
            NAssert.AreEqual(Color.red, first.normal.textColor);
            NAssert.IsTrue(first.stretchHeight);
            NAssert.AreEqual(2, warnings);
            NAssert.IsNull(skin.FindStyle("nowhere"));
        }

        // A null name is a name the skin lacks: not found, or the error style with one warning.
        [Test]
        public void ANullNameIsAStyleNotFound()
        {
            FieldInfo current = typeof(GUISkin).GetField("current", BindingFlags.Static | BindingFlags.NonPublic);
            object before = current.GetValue(null);
            GUISkin skin = MakeSkin();
            current.SetValue(null, skin);
            GUIStyle error = skin.GetStyle("missing");
            Engine.BeginLogCapture();
            GUIStyle found, got, converted;
            int logged;
            try
            {
                found = skin.FindStyle(null);
                got = skin.GetStyle(null);
                converted = (string)null;
                logged = Engine.LogEntryCount();
            }
            finally
            {
                Engine.EndLogCapture();
                current.SetValue(null, before);
            }
            NAssert.IsNull(found);
            NAssert.AreSame(error, got);
            NAssert.AreSame(error, converted);
            NAssert.AreEqual(Color.red, got.normal.textColor);
            NAssert.AreEqual(2, logged, "a warning for each style asked for");
        }

        [Test]
        public void TheBlinkRateFallsBackToThePlatformsOnlyWhenNegative()
        {
            GUISettings settings = MakeSkin().settings;
            NAssert.AreEqual(2.0f, settings.cursorFlashSpeed, "the default -1 reads as the platform's rate");
            settings.cursorFlashSpeed = 0;
            NAssert.AreEqual(0f, settings.cursorFlashSpeed);
            settings.cursorFlashSpeed = 0.5f;
            NAssert.AreEqual(0.5f, settings.cursorFlashSpeed);
            NAssert.AreEqual(Color.white, settings.cursorColor);
            NAssert.AreEqual(new Color(0.5f, 0.5f, 1f, 1f), settings.selectionColor);
            NAssert.IsTrue(settings.doubleClickSelectsWord);
        }

        [Test]
        public void ACopiedSkinHasItsOwnStylesWithTheSameValues()
        {
            GUISkin skin = MakeSkin();
            skin.button.fontSize = 17;
            skin.button.padding.left = 6;
            skin.button.hover.textColor = Color.green;
            GUIStyle custom = new GUIStyle();
            custom.name = "Panel";
            custom.wordWrap = true;
            skin.customStyles = new GUIStyle[] { custom };
            GUISkin copy = Object.Instantiate(skin);
            m_Made.Add(copy);
            NAssert.AreNotSame(skin.button, copy.button);
            NAssert.AreEqual(17, copy.button.fontSize);
            NAssert.AreEqual(6, copy.button.padding.left);
            NAssert.AreEqual(Color.green, copy.button.hover.textColor);
            NAssert.AreEqual("Button", copy.button.name);
            GUIStyle panel = copy.FindStyle("panel");
            NAssert.IsNotNull(panel);
            NAssert.AreNotSame(custom, panel);
            NAssert.IsTrue(panel.wordWrap);
        }

        [Test]
        public void ANameBecomesTheCurrentSkinsStyleOrTheErrorStyleWithoutOne()
        {
            FieldInfo current = typeof(GUISkin).GetField("current", BindingFlags.Static | BindingFlags.NonPublic);
            object before = current.GetValue(null);
            try
            {
                GUISkin skin = MakeSkin();
                current.SetValue(null, skin);
                GUIStyle byName = "toggle";
                NAssert.AreSame(skin.toggle, byName);

                current.SetValue(null, null);
                Engine.BeginLogCapture();
                GUIStyle orphan;
                int logged;
                try
                {
                    orphan = "toggle";
                    logged = Engine.LogEntryCount();
                }
                finally
                {
                    Engine.EndLogCapture();
                }
                NAssert.AreEqual(Color.red, orphan.normal.textColor);
                NAssert.AreEqual(1, logged);
            }
            finally
            {
                current.SetValue(null, before);
            }
        }

        [Test]
        public void MakingASkinCurrentRemembersIt()
        {
            GUISkin skin = MakeSkin();
            typeof(GUISkin).GetMethod("MakeCurrent", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(skin, null);
            NAssert.AreSame(skin, typeof(GUISkin).GetField("current", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null));
        }
    }
}
