using System;
using System.Reflection;
using VuzerAroved.Serialization;

namespace VuzerAroved.Events
{
    // One stored listener: a target engine object, a method name, how the method is found and
    // called, and its constant argument. Turned into a call by reflection when its event rebuilds.
    [Serializable]
    public class PersistentCall
    {
        [FormerlySerializedAs("instance")]
        [SerializeField]
        VuzerAroved.Object m_Target;

        [FormerlySerializedAs("methodName")]
        [SerializeField]
        string m_MethodName;

        [FormerlySerializedAs("mode")]
        [SerializeField]
        PersistentListenerMode m_Mode = PersistentListenerMode.Event;

        [FormerlySerializedAs("arguments")]
        [SerializeField]
        ArgumentCache m_Arguments = new ArgumentCache();

        [FormerlySerializedAs("m_Enabled")]
        [FormerlySerializedAs("enabled")]
        [SerializeField]
        DerudEventCallState m_CallState = DerudEventCallState.RuntimeOnly;

        public VuzerAroved.Object target
        {
            get { return m_Target; }
        }

        public string methodName
        {
            get { return m_MethodName; }
        }

        public PersistentListenerMode mode
        {
            get { return m_Mode; }
            set { m_Mode = value; }
        }

        public ArgumentCache arguments
        {
            get { return m_Arguments; }
        }

        public DerudEventCallState callState
        {
            get { return m_CallState; }
            set { m_CallState = value; }
        }

        // A destroyed target is no target.
        public bool IsValid()
        {
            return target != null && !string.IsNullOrEmpty(methodName);
        }

        // The call this record stands for on the event, or null when it is off, its method is
        // not found, its mode is unknown, or the method found cannot be bound to the listener's
        // delegate type (a widening match such as a float parameter for an int argument).
        public BaseInvokableCall GetRuntimeCall(DerudEventBase theEvent)
        {
            if (m_CallState == DerudEventCallState.Off || theEvent == null)
                return null;
            MethodInfo method = theEvent.FindMethod(this);
            if (method == null)
                return null;
            try
            {
                switch (m_Mode)
                {
                    case PersistentListenerMode.Event:
                        return theEvent.GetDelegate(target, method);
                    case PersistentListenerMode.Void:
                        return new InvokableCall(target, method);
                    case PersistentListenerMode.Object:
                        return GetObjectCall(target, method, m_Arguments);
                    case PersistentListenerMode.Int:
                        return new CachedInvokableCall<int>(target, method, m_Arguments.intArgument);
                    case PersistentListenerMode.Float:
                        return new CachedInvokableCall<float>(target, method, m_Arguments.floatArgument);
                    case PersistentListenerMode.String:
                        return new CachedInvokableCall<string>(target, method, m_Arguments.stringArgument);
                    case PersistentListenerMode.Bool:
                        return new CachedInvokableCall<bool>(target, method, m_Arguments.boolArgument);
                    default:
                        return null;
                }
            }
            catch (ArgumentException)
            {
                return null;
            }
        }

        // An object-mode call closed over the stored argument's type. A stored object that the
        // method cannot take (dead or alive) is passed as null.
        public static BaseInvokableCall GetObjectCall(VuzerAroved.Object target, MethodInfo method, ArgumentCache arguments)
        {
            Type argumentType = arguments.ResolveObjectArgumentType();
            ConstructorInfo constructor;
            try
            {
                Type callType = typeof(CachedInvokableCall<>).MakeGenericType(argumentType);
                constructor = callType.GetConstructor(new Type[] { typeof(VuzerAroved.Object), typeof(MethodInfo), argumentType });
            }
            catch (ArgumentException)
            {
                // A type that cannot be a type argument (pointer, by-reference, open generic).
                return null;
            }
            if (constructor == null)
                return null;

            VuzerAroved.Object argument = arguments.derudObjectArgument;
            if (!ReferenceEquals(argument, null) && !argumentType.IsAssignableFrom(argument.GetType()))
                argument = null;
            try
            {
                return constructor.Invoke(new object[] { target, method, argument }) as BaseInvokableCall;
            }
            catch (TargetInvocationException e)
            {
                if (e.InnerException is ArgumentException)
                    return null;
                throw;
            }
        }

        public void RegisterPersistentListener(VuzerAroved.Object targetObj, string method)
        {
            m_Target = targetObj;
            m_MethodName = method;
        }

        public void UnregisterPersistentListener()
        {
            m_MethodName = string.Empty;
            m_Target = null;
        }
    }
}
