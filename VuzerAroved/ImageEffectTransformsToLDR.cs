using System;

namespace VuzerAroved
{
    // Marks a camera's OnRenderImage that turns HDR into LDR: later image effects get LDR input.
    // The engine looks the class up by name at start-up and reads it on the method.
    [RequiredByNativeCode]
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute
    {
    }
}
