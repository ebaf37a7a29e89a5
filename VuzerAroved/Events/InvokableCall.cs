using System;
using System.Reflection;
using VuzerAroved.Internal;

namespace VuzerAroved.Events
{
    // A listener without arguments. The stored arguments of an invocation are ignored.
    public class InvokableCall : BaseInvokableCall
    {
        protected event DerudAction Delegate;

        public InvokableCall(object target, MethodInfo theFunction) : base(target, theFunction)
        {
            Delegate += (DerudAction)NetFxCoreExtensions.CreateDelegate(theFunction, typeof(DerudAction), target);
        }

        public InvokableCall(DerudAction action)
        {
            Delegate += action;
        }

        public override void Invoke(object[] args)
        {
            if (AllowInvoke(Delegate))
                Delegate();
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Delegate.Target == targetObj && NetFxCoreExtensions.GetMethodInfo(Delegate) == method;
        }
    }
}
