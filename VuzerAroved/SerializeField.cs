using System;

namespace VuzerAroved
{
    // Serializes a private field.
    [AttributeUsage(AttributeTargets.Field)]
    [RequiredByNativeCode]
    public sealed class SerializeField : Attribute
    {
    }
}
