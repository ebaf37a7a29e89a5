using System;
using System.Reflection;
using VuzerAroved.Internal;

namespace VuzerAroved.Events
{
    // A script event with 1 argument. Stored listeners that take the event's argument array
    // (no argument, or one of their own) see a value-type argument boxed once per invocation
    // into the event's own array, which they must not keep.
    [Serializable]
    public class DerudEvent<T0> : DerudEventBase
    {
        // Allocated before the base constructor runs, and reused by every invocation.
        [NonSerialized]
        readonly object[] m_InvokeArray = new object[1];

        public DerudEvent()
        {
        }

        // No duplicate check: an action added twice runs twice.
        public void AddListener(DerudAction<T0> call)
        {
            AddCall(GetDelegate(call));
        }

        // Removes every runtime listener of the action's method on the action's target.
        public void RemoveListener(DerudAction<T0> call)
        {
            RemoveListener(call.Target, NetFxCoreExtensions.GetMethodInfo(call));
        }

        protected override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0) });
        }

        internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0>(target, theFunction);
        }

        static BaseInvokableCall GetDelegate(DerudAction<T0> action)
        {
            return new InvokableCall<T0>(action);
        }

        // Listeners of the event's own argument type get the argument unboxed: a value-type
        // event invoked every frame (a scroll position) allocates nothing.
        public void Invoke(T0 arg0)
        {
            Invoke(arg0, m_InvokeArray);
        }
    }
}
