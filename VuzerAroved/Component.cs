using System;

namespace VuzerAroved
{
    // A part of a game object. Its members are internal calls that the native bindings provide.
    public class Component : Object
    {
    }
}
