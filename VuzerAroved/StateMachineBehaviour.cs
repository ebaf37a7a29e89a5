using System;

namespace VuzerAroved
{
    // A script attached to animator states.
    [RequiredByNativeCode]
    public abstract class StateMachineBehaviour : ScriptableObject
    {
    }
}
