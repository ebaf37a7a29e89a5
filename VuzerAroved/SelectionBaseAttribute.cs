using System;

namespace VuzerAroved
{
    // A game object that the scene view selects in place of its clicked children; unread by
    // the player.
    [AttributeUsage(AttributeTargets.Class, Inherited = true, AllowMultiple = false)]
    public class SelectionBaseAttribute : Attribute
    {
    }
}
