using System;
using System.Reflection;
using VuzerAroved.Internal;

namespace VuzerAroved.Events
{
    // A listener taking 3 arguments, checked against the listener's types before the call.
    public class InvokableCall<T0, T1, T2> : BaseInvokableCall
    {
        protected event DerudAction<T0, T1, T2> Delegate;

        public InvokableCall(object target, MethodInfo theFunction) : base(target, theFunction)
        {
            Delegate += (DerudAction<T0, T1, T2>)NetFxCoreExtensions.CreateDelegate(theFunction, typeof(DerudAction<T0, T1, T2>), target);
        }

        public InvokableCall(DerudAction<T0, T1, T2> action)
        {
            Delegate += action;
        }

        public override void Invoke(object[] args)
        {
            if (args.Length != 3)
                throw new ArgumentException(kArgumentCountMessage);
            ThrowOnInvalidArg<T0>(args[0]);
            ThrowOnInvalidArg<T1>(args[1]);
            ThrowOnInvalidArg<T2>(args[2]);
            if (AllowInvoke(Delegate))
                Delegate((T0)args[0], (T1)args[1], (T2)args[2]);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Delegate.Target == targetObj && NetFxCoreExtensions.GetMethodInfo(Delegate) == method;
        }
    }
}
