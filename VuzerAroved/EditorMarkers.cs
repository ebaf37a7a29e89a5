using System;

namespace VuzerAroved
{
    // Editor-only field markers. HideInInspector: a serialized field the inspector does not show;
    // the engine knows the class by name.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    [RequiredByNativeCode]
    public class HideInInspector : Attribute
    {
    }
}
