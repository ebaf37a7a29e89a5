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

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Delegate.Target == targetObj && NetFxCoreExtensions.GetMethodInfo(Delegate) == method;
        }
    }
}
