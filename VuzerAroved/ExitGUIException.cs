using System;

namespace VuzerAroved
{
    // Thrown to leave OnGUI at once (GUIUtility.ExitGUI); the engine ends the pass quietly, also
    // when another exception wraps this one.
    public sealed class ExitGUIException : Exception
    {
    }
}
