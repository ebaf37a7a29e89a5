using System;

namespace VuzerAroved
{
    // The script side of an engine game object.
    public sealed class GameObject : Object
    {
    }
}
