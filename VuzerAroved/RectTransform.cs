using System;

namespace VuzerAroved
{
    // The transform of a user-interface element.
    public class RectTransform : Transform
    {
        // Called by the engine (through its core class table) with the transform whose driven
        // properties must be applied again; the delivery to listeners comes with the canvas events.
        static void SendReapplyDrivenProperties(RectTransform driven)
        {
        }
    }
}
