using System.Reflection;

namespace VuzerAroved.Events
{
    // A stored listener with a constant argument: whatever the event passes, the method receives
    // the argument stored with the listener (boxed once, here, for value types).
    public class CachedInvokableCall<T> : InvokableCall<T>
    {
        readonly object[] m_Arg1 = new object[1];

        public CachedInvokableCall(VuzerAroved.Object target, MethodInfo theFunction, T argument)
            : base(target, theFunction)
        {
            m_Arg1[0] = argument;
        }

        public override void Invoke(object[] args)
        {
            base.Invoke(m_Arg1);
        }
    }
}
