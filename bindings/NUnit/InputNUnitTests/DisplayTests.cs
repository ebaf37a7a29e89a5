using System;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.InputApi
{
    // The script display list: the placeholder before the engine reports displays, replacement
    // and the one notification in the next platform-events step. Runs in declaration order: the
    // placeholder is seen only before any list is reported.
    [TestFixture]
    public class DisplayTests
    {
        static long Handle(Display display)
        {
            FieldInfo field = typeof(Display).GetField("nativeDisplay", BindingFlags.Instance | BindingFlags.NonPublic);
            return ((IntPtr)field.GetValue(display)).ToInt64();
        }

        [Test]
        public void A_PlaceholderBeforeTheEngineReportsDisplays()
        {
            NAssert.AreEqual(1, Display.displays.Length);
            NAssert.AreSame(Display.displays[0], Display.main);
            NAssert.AreEqual(0, Handle(Display.main));
        }

        // Scripts read the list; only the engine replaces it.
        [Test]
        public void A_TheListIsReadOnlyToScripts()
        {
            NAssert.IsNull(typeof(Display).GetField("displays", BindingFlags.Static | BindingFlags.Public));
            PropertyInfo property = typeof(Display).GetProperty("displays", BindingFlags.Static | BindingFlags.Public);
            NAssert.IsNotNull(property);
            NAssert.IsTrue(property.CanRead);
            NAssert.IsFalse(property.CanWrite);
            NAssert.AreSame(Display.displays, property.GetValue(null, null));
        }

        [Test]
        public void B_NewListFiresOnceInTheNextPlatformEventsStep()
        {
            int fired = 0;
            Display.DisplaysUpdatedDelegate handler = () => ++fired;
            Display.onDisplaysUpdated += handler;
            try
            {
                Engine.RecreateDisplays(2);
                NAssert.AreEqual(0, fired, "not during the list's replacement");
                NAssert.AreEqual(2, Display.displays.Length);
                NAssert.AreSame(Display.displays[0], Display.main);
                NAssert.AreEqual(0x1000, Handle(Display.displays[0]));
                NAssert.AreEqual(0x1001, Handle(Display.displays[1]));
                Engine.StepPlatformEvents();
                NAssert.AreEqual(1, fired);
                Engine.StepPlatformEvents();
                NAssert.AreEqual(1, fired, "once per change");
            }
            finally
            {
                Display.onDisplaysUpdated -= handler;
            }
        }

        [Test]
        public void C_ExtentsFollowTheScreenAndTheCallsDoNothing()
        {
            Display display = Display.main;
            NAssert.AreEqual(display.systemWidth, display.renderingWidth);
            NAssert.AreEqual(display.systemHeight, display.renderingHeight);
            display.Activate();
            display.SetParams(1, 2, 3, 4);
            display.SetRenderingResolution(10, 10);
            NAssert.AreEqual(Vector3.zero, Display.RelativeMouseAt(new Vector3(12.7f, -3.2f, 0.0f)));
        }
    }
}
