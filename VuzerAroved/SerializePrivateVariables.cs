using System;

namespace VuzerAroved
{
    // Serializes every private field of a class.
    [Obsolete("Use SerializeField on the private variables that you want to be serialized instead")]
    [RequiredByNativeCode]
    public sealed class SerializePrivateVariables : Attribute
    {
    }
}
