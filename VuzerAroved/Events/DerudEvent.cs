using System;
using System.Reflection;
using VuzerAroved.Internal;

namespace VuzerAroved.Events
{
    // A script event without arguments, exposed by components as a serialized field.
    [Serializable]
    public class DerudEvent : DerudEventBase
    {
        // Allocated before the base constructor runs, and reused by every invocation.
        [NonSerialized]
        readonly object[] m_InvokeArray = new object[0];

        [RequiredByNativeCode]
        public DerudEvent()
        {
        }

        // No duplicate check: an action added twice runs twice.
        public void AddListener(DerudAction call)
        {
            AddCall(GetDelegate(call));
        }

        // Removes every runtime listener of the action's method on the action's target.
        public void RemoveListener(DerudAction call)
        {
            RemoveListener(call.Target, NetFxCoreExtensions.GetMethodInfo(call));
        }

        protected override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[0]);
        }

        internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall(target, theFunction);
        }

        static BaseInvokableCall GetDelegate(DerudAction action)
        {
            return new InvokableCall(action);
        }

        public void Invoke()
        {
            Invoke(m_InvokeArray);
        }
    }
}
