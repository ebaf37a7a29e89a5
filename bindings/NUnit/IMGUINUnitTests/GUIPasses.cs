using System;
using System.Reflection;
using DerudTesting;
using VuzerAroved;

namespace DerudTests.IMGUIApi
{
    // Single OnGUI calls on display 0 for the tests: the GUI module started, the script's master
    // event current, then one call over an event of a type at a mouse position at a time.
    static class GUIPasses
    {
        public static void Start()
        {
            Engine.EnsureGUI();
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, new object[] { 0 });
        }

        // Ends the running call, if any, and begins the next.
        public static void Begin(EventType type, Vector2 mouse)
        {
            Engine.EndGUIPass();
            Engine.BeginGUIPass((int)type, mouse.x, mouse.y);
        }
    }
}
