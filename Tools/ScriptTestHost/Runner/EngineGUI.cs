using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the immediate-mode GUI tests. Main thread only.
    public static partial class Engine
    {
        // Starts the GUI module once for the process (the host does not start it on its own).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureGUI();

        // Begins one OnGUI call on display 0 whose current event has the type (EventType's
        // number) and the mouse position; the script's Event.current must be the master event.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginGUIPass(int type, float mouseX, float mouseY);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndGUIPass();

        // The GUI draws backgrounds and images with `blend` and text with `text` from now on
        // (the host has no built-in resources to make them from), over the GUI's clip texture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseGUIMaterials(VuzerAroved.Material blend, VuzerAroved.Material text);

        // Starts the text rendering the GUI's styles measure and draw text with (the host does
        // not start it on its own: without it styles have no text meshes).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureTextRendering();

        // The content's shader folder (Content/Shaders of the source tree), for suites that
        // load the shaders a player finds among its built-in resources.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ContentShadersFolder();

        static Action<int> s_BeginLayout;
        static Action s_Layout;

        static Font s_TestFont;

        // The GUI module with the master event current, ready for RunGUIPass; the default skin
        // measures text with a test font (the host has no built-in one), at its default size.
        public static void PrepareGUIPasses()
        {
            EnsureGUI();
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { 0 });
            if (s_BeginLayout != null)
                return;
            if (UseTestFonts())
            {
                EnsureTextRendering();
                s_TestFont = Font.CreateDynamicFontFromOSFont("Liberation Sans", 12);
            }
            s_BeginLayout = (Action<int>)Delegate.CreateDelegate(typeof(Action<int>),
                typeof(GUILayoutUtility).GetMethod("Begin", BindingFlags.Static | BindingFlags.NonPublic, null, new[] { typeof(int) }, null));
            s_Layout = (Action)Delegate.CreateDelegate(typeof(Action),
                typeof(GUILayoutUtility).GetMethod("Layout", BindingFlags.Static | BindingFlags.NonPublic, null, Type.EmptyTypes, null));
        }

        // One OnGUI call as the engine makes it for the owner (an instance id): the pass begins
        // with the default skin and white tints; a layout event is followed by the layout pass.
        // Unbalanced groups raise here. Call PrepareGUIPasses first.
        public static void RunGUIPass(int owner, EventType type, Vector2 mouse, Action gui)
        {
            BeginGUIPass((int)type, mouse.x, mouse.y);
            try
            {
                GUI.skin = null;
                if (s_TestFont != null && GUI.skin.font != s_TestFont)
                    GUI.skin.font = s_TestFont;
                GUI.color = Color.white;
                GUI.contentColor = Color.white;
                GUI.backgroundColor = Color.white;
                s_BeginLayout(owner);
                gui();
                if (type == EventType.Layout)
                    s_Layout();
            }
            finally
            {
                EndGUIPass();
            }
        }
    }
}
