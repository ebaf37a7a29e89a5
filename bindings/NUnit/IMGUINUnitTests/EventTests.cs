using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // The script Event over its native event: key descriptions, the modifier flags, use,
    // comparison and the current event.
    [TestFixture]
    public class EventTests
    {
        [Test]
        public void KeyDescriptionsGiveTheirKeyCharacterAndModifiers()
        {
            var cases = new[] {
                new { key = "^a", modifiers = EventModifiers.Control, code = KeyCode.A, character = '\0' },
                new { key = "a", modifiers = EventModifiers.None, code = KeyCode.A, character = 'a' },
                new { key = "#A", modifiers = EventModifiers.Shift, code = KeyCode.A, character = '\0' },
                new { key = "[5]", modifiers = EventModifiers.None, code = KeyCode.Keypad5, character = '5' },
                new { key = "&up", modifiers = EventModifiers.Alt | EventModifiers.FunctionKey, code = KeyCode.UpArrow, character = '\0' },
                new { key = "page down", modifiers = EventModifiers.FunctionKey, code = KeyCode.PageDown, character = '\0' },
                new { key = "return", modifiers = EventModifiers.None, code = KeyCode.Return, character = '\n' },
                new { key = "F12", modifiers = EventModifiers.FunctionKey, code = KeyCode.F12, character = '\0' },
                new { key = "tab", modifiers = EventModifiers.None, code = KeyCode.Tab, character = '\0' },
                new { key = "backspace", modifiers = EventModifiers.FunctionKey, code = KeyCode.Backspace, character = '\0' },
                new { key = "leftcontrol", modifiers = EventModifiers.None, code = KeyCode.LeftControl, character = '\0' },
            };
            foreach (var c in cases)
            {
                Event e = Event.KeyboardEvent(c.key);
                NAssert.AreEqual(EventType.KeyDown, e.rawType, c.key);
                NAssert.AreEqual(c.modifiers, e.modifiers, c.key);
                NAssert.AreEqual(c.code, e.keyCode, c.key);
                NAssert.AreEqual(c.character, e.character, c.key);
            }
        }

        [Test]
        public void ALoneModifierNamesNoKeyAndLogsIt()
        {
            Engine.BeginLogCapture();
            Event e;
            int logged = 0;
            try
            {
                e = Event.KeyboardEvent("#");
                for (int i = 0; i < Engine.LogEntryCount(); ++i)
                {
                    if (Engine.LogEntryMessage(i).Contains("Unable to find key name"))
                        ++logged;
                }
            }
            finally
            {
                Engine.EndLogCapture();
            }
            NAssert.AreEqual(EventModifiers.Shift, e.modifiers);
            NAssert.AreEqual(KeyCode.None, e.keyCode);
            NAssert.AreEqual(1, logged);
        }

        [Test]
        public void ModifierFlagsChangeTheirOwnBitOnly()
        {
            Event e = new Event();
            e.modifiers = EventModifiers.Shift | EventModifiers.CapsLock;
            e.numeric = true;
            NAssert.AreEqual(EventModifiers.Shift | EventModifiers.CapsLock | EventModifiers.Numeric, e.modifiers);
            e.shift = false;
            NAssert.AreEqual(EventModifiers.CapsLock | EventModifiers.Numeric, e.modifiers);
            NAssert.IsTrue(e.capsLock);
            NAssert.IsFalse(e.functionKey);
        }

        [Test]
        public void UseMarksTheEventUsed()
        {
            Event e = new Event();
            e.type = EventType.MouseDown;
            e.Use();
            NAssert.AreEqual(EventType.Used, e.rawType);
            NAssert.AreEqual(EventType.Used, e.type);
        }

        [Test]
        public void KeyEventsDifferingInCapsLockOnlyAreEqual()
        {
            Event a = Event.KeyboardEvent("^x");
            Event b = Event.KeyboardEvent("^x");
            b.capsLock = true;
            NAssert.IsTrue(a.Equals(b));
            NAssert.IsFalse(a.Equals(Event.KeyboardEvent("^y")));
            NAssert.IsFalse(a.Equals(Event.KeyboardEvent("x")));
            NAssert.IsFalse(a.Equals(null));
            NAssert.AreEqual(a.GetHashCode() & ~32, b.GetHashCode() & ~32);
        }

        [Test]
        public void ACopyOwnsItsOwnNativeEvent()
        {
            Event e = new Event(3);
            e.mousePosition = new Vector2(5, 6);
            Event copy = new Event(e);
            e.mousePosition = new Vector2(1, 1);
            NAssert.AreEqual(new Vector2(5, 6), copy.mousePosition);
            NAssert.AreEqual(3, copy.displayIndex);
            NAssert.AreEqual("", copy.commandName);
            NAssert.Throws<ArgumentException>(() => new Event(null));
        }

        [Test]
        public void SettingNoCurrentEventSelectsTheMasterEvent()
        {
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, new object[] { 0 });
            Event master = Event.current;
            NAssert.IsNotNull(master);
            Event own = new Event();
            Event.current = own;
            NAssert.AreSame(own, Event.current);
            Event.current = null;
            NAssert.AreSame(master, Event.current);
        }
    }
}
