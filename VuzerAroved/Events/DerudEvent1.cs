using System;
using System.Reflection;
using VuzerAroved.Internal;

namespace VuzerAroved.Events
{
    // A script event with 1 argument. Value-type arguments are boxed once per invocation into
    // the event's own argument array, which listeners must not keep.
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

        public void Invoke(T0 arg0)
        {
            m_InvokeArray[0] = arg0;
            base.Invoke(m_InvokeArray);
        }
    }
}
