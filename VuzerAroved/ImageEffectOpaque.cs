using System;

namespace VuzerAroved
{
    // Marks a camera's OnRenderImage that runs after the opaque objects, before the transparent ones.
    // The engine looks the class up by name at start-up and reads it on the method.
    [RequiredByNativeCode]
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute
    {
    }
}
