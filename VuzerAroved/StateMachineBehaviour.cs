using System;

namespace VuzerAroved
{
    // A script attached to animator states.
    public abstract class StateMachineBehaviour : ScriptableObject
    {
    }
}
