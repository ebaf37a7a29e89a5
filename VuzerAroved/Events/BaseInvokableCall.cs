using System;
using System.Reflection;

namespace VuzerAroved.Events
{
    // One callable listener of an event: a runtime delegate, or a stored listener resolved by
    // reflection. Main thread only, like the events that hold them.
    public abstract class BaseInvokableCall
    {
        // One text for every arity, so a caller can recognise it whatever the event.
        internal const string kArgumentCountMessage = "The argument array does not hold as many arguments as the listener takes.";
        // {0}: the argument's type, {1}: the type the listener takes.
        internal const string kArgumentTypeMessage = "An argument of type {0} was passed where the listener takes {1}.";

        protected BaseInvokableCall()
        {
        }

        protected BaseInvokableCall(object target, MethodInfo function)
        {
            if (target == null)
                throw new ArgumentNullException("target");
            if (function == null)
                throw new ArgumentNullException("function");
        }

        // The arguments of one event invocation; the array belongs to the event and is
        // overwritten by its next invocation, so a call must not keep it.
        public abstract void Invoke(object[] args);

        // True when this call is the very method on the very target.
        public abstract bool Find(object targetObj, MethodInfo method);

        protected static void ThrowOnInvalidArg<T>(object arg)
        {
            if (arg != null && !(arg is T))
                throw new ArgumentException(DerudString.Format(kArgumentTypeMessage, arg.GetType(), typeof(T)));
        }

        // A listener on an engine object runs only while that object lives; static methods and
        // plain script objects always run.
        protected static bool AllowInvoke(Delegate @delegate)
        {
            object target = @delegate.Target;
            if (target == null)
                return true;
            VuzerAroved.Object engineObject = target as VuzerAroved.Object;
            if (!ReferenceEquals(engineObject, null))
                return engineObject != null;
            return true;
        }
    }
}
