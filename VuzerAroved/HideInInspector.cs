using System;

namespace VuzerAroved
{
    // A serialized field the inspector does not show. The engine knows the class by name.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    [RequiredByNativeCode]
    public class HideInInspector : Attribute
    {
    }
}
