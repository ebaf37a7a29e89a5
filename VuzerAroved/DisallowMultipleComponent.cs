using System;

namespace VuzerAroved
{
    // A component class of which a game object holds at most one instance, its subclasses
    // included. Read on the class itself, never inherited: AttributeHelperEngine walks the bases.
    [AttributeUsage(AttributeTargets.Class, Inherited = false, AllowMultiple = false)]
    public sealed class DisallowMultipleComponent : Attribute
    {
    }
}
