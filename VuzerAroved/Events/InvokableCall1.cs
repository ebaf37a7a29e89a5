using System;
using System.Reflection;
using VuzerAroved.Internal;

namespace VuzerAroved.Events
{
    // A listener taking 1 argument, checked against the listener's types before the call.
    public class InvokableCall<T0> : BaseInvokableCall
    {
        protected event DerudAction<T0> Delegate;

        public InvokableCall(object target, MethodInfo theFunction) : base(target, theFunction)
        {
            Delegate += (DerudAction<T0>)NetFxCoreExtensions.CreateDelegate(theFunction, typeof(DerudAction<T0>), target);
        }

        public InvokableCall(DerudAction<T0> action)
        {
            Delegate += action;
        }

        public override void Invoke(object[] args)
        {
            if (args.Length != 1)
                throw new ArgumentException(kArgumentCountMessage);
            ThrowOnInvalidArg<T0>(args[0]);
            if (AllowInvoke(Delegate))
                Delegate((T0)args[0]);
        }

        // The event's argument as it is: no array, no check, no boxing. Only the event's own
        // pass calls it, and only on calls of exactly this class (see InvokableCallList).
        internal void InvokeTyped(T0 arg0)
        {
            if (AllowInvoke(Delegate))
                Delegate(arg0);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Delegate.Target == targetObj && NetFxCoreExtensions.GetMethodInfo(Delegate) == method;
        }
    }
}
