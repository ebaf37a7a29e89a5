using System.Runtime.CompilerServices;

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
    }
}
