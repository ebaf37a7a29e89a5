using System;

namespace VuzerAroved
{
    // A script object that lives without a game object: its engine side is a script component
    // without one. Created through the engine; the binding of "new" to an engine object is an
    // internal call that the native bindings provide.
    public class ScriptableObject : Object
    {
    }
}
