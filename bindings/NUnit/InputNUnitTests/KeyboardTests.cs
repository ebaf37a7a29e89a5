using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.InputApi
{
    // Script keyboards over a recording platform keyboard: what each Open form asks for, the
    // user's answers, and the native keyboard's lifetime.
    [TestFixture]
    public class KeyboardTests
    {
        [SetUp]
        public void RecordingKeyboard()
        {
            Engine.UseRecordingKeyboard();
        }

        [TearDown]
        public void NoKeyboard()
        {
            Engine.DrainMainThreadReleases();
            Engine.UseNoKeyboard();
        }

        static void Destroy(TouchScreenKeyboard keyboard)
        {
            typeof(TouchScreenKeyboard).GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(keyboard, null);
        }

        [Test]
        public void OpenFormsFillTheirDefaults()
        {
            var rows = new[]
            {
                new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("a")),
                      asked = "type=0 autocorrection=1 multiline=0 secure=0 alert=0 text='a' placeholder=''" },
                new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("b", TouchScreenKeyboardType.NumberPad)),
                      asked = "type=4 autocorrection=1 multiline=0 secure=0 alert=0 text='b' placeholder=''" },
                new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("c", TouchScreenKeyboardType.Default, false)),
                      asked = "type=0 autocorrection=0 multiline=0 secure=0 alert=0 text='c' placeholder=''" },
                new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("d", TouchScreenKeyboardType.URL, true, true)),
                      asked = "type=3 autocorrection=1 multiline=1 secure=0 alert=0 text='d' placeholder=''" },
                new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("e", TouchScreenKeyboardType.Default, true, false, true)),
                      asked = "type=0 autocorrection=1 multiline=0 secure=1 alert=0 text='e' placeholder=''" },
                new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("f", TouchScreenKeyboardType.Default, true, false, false, true)),
                      asked = "type=0 autocorrection=1 multiline=0 secure=0 alert=1 text='f' placeholder=''" },
                new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("", TouchScreenKeyboardType.EmailAddress, false, true, true, true, "Name")),
                      asked = "type=7 autocorrection=0 multiline=1 secure=1 alert=1 text='' placeholder='Name'" },
                new { open = (Func<TouchScreenKeyboard>)(() => new TouchScreenKeyboard(null, TouchScreenKeyboardType.Default, true, false, false, false, null)),
                      asked = "type=0 autocorrection=1 multiline=0 secure=0 alert=0 text='' placeholder=''" },
            };
            int opened = 0;
            foreach (var row in rows)
            {
                TouchScreenKeyboard keyboard = row.open();
                NAssert.IsNotNull(keyboard);
                NAssert.AreEqual(++opened, Engine.KeyboardOpenCount());
                NAssert.AreEqual(row.asked, Engine.LastKeyboardParams());
                Destroy(keyboard);
            }
        }

        [Test]
        public void EditingEndsWithDoneOrCancel()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("Movie");
            NAssert.IsTrue(keyboard.active);
            NAssert.IsTrue(TouchScreenKeyboard.visible);
            NAssert.AreEqual(new Rect(0, 0, 1024, 216), TouchScreenKeyboard.area);
            keyboard.text = "Movie of the dog";
            NAssert.AreEqual("Movie of the dog", keyboard.text);
            NAssert.IsFalse(keyboard.done);
            Engine.FinishKeyboard(false);
            NAssert.IsTrue(keyboard.done);
            NAssert.IsFalse(keyboard.wasCanceled);
            NAssert.IsFalse(keyboard.active);
            NAssert.IsFalse(TouchScreenKeyboard.visible);
            keyboard.active = true;
            NAssert.IsTrue(keyboard.active);
            Engine.FinishKeyboard(true);
            NAssert.IsTrue(keyboard.wasCanceled);
            NAssert.AreEqual(0, keyboard.targetDisplay);
            keyboard.targetDisplay = 3;
            NAssert.AreEqual(0, keyboard.targetDisplay);
            TouchScreenKeyboard.hideInput = true;
            NAssert.IsTrue(TouchScreenKeyboard.hideInput);
            TouchScreenKeyboard.hideInput = false;
            NAssert.IsFalse(TouchScreenKeyboard.hideInput);
            Destroy(keyboard);
        }

        [Test]
        public void DestroyedKeyboardGivesNeutralAnswers()
        {
            int live = Engine.LiveKeyboardCount();
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("kept");
            NAssert.AreEqual(live + 1, Engine.LiveKeyboardCount());
            Destroy(keyboard);
            NAssert.AreEqual(live, Engine.LiveKeyboardCount(), "on the main thread the keyboard goes at once");
            Destroy(keyboard);
            NAssert.AreEqual("", keyboard.text);
            NAssert.IsFalse(keyboard.active);
            NAssert.IsFalse(keyboard.done);
            NAssert.IsFalse(keyboard.wasCanceled);
            keyboard.text = "ignored";
            keyboard.active = true;
            NAssert.AreEqual("", keyboard.text);
            NAssert.IsFalse(keyboard.active);
        }

        static void OpenAndDrop(int count)
        {
            for (int i = 0; i < count; ++i)
                TouchScreenKeyboard.Open("dropped " + i);
        }

        [Test]
        public void FinalisedKeyboardsAreDeletedOnTheMainThread()
        {
            int live = Engine.LiveKeyboardCount();
            // The collector scans stacks conservatively: of many dropped keyboards, some are
            // finalised.
            OpenAndDrop(50);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            int queued = Engine.QueuedMainThreadReleases();
            NAssert.Greater(queued, 0, "queued by the finaliser thread");
            NAssert.AreEqual(live + 50, Engine.LiveKeyboardCount(), "nothing deleted off the main thread");
            Engine.DrainMainThreadReleases();
            NAssert.Less(Engine.LiveKeyboardCount(), live + 50);
        }

        [Test]
        public void DeviceWithoutKeyboard()
        {
            Engine.UseNoKeyboard();
            NAssert.IsTrue(TouchScreenKeyboard.isSupported, "a handheld platform");
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("nothing opens");
            NAssert.AreEqual(0, Engine.KeyboardOpenCount());
            NAssert.AreEqual("", keyboard.text);
            NAssert.IsFalse(keyboard.active);
            NAssert.IsFalse(TouchScreenKeyboard.visible);
            NAssert.AreEqual(new Rect(0, 0, 0, 0), TouchScreenKeyboard.area);
        }
    }
}
