using System;

namespace VuzerAroved
{
    // A state machine behaviour of which all animators share one instance.
    [AttributeUsage(AttributeTargets.Class)]
    [RequiredByNativeCode]
    public sealed class SharedBetweenAnimatorsAttribute : Attribute
    {
    }
}
