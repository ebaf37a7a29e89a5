using System;

namespace VuzerAroved
{
    // Serializes a private field.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute
    {
    }
}
