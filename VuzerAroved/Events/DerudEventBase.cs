using System;
using System.Reflection;
using VuzerAroved.Serialization;

namespace VuzerAroved.Events
{
    // What every script event shares: the stored listeners (serialized with the component that
    // holds the event, resolved by reflection on the first invocation after a load or change)
    // and the runtime listeners (delegates, never serialized). An invocation calls the stored
    // listeners, then the runtime ones, each in the order added. Main thread only; no locks.
    [Serializable]
    public abstract class DerudEventBase : ISerializationCallbackReceiver
    {
        [NonSerialized]
        InvokableCallList m_Calls;

        [FormerlySerializedAs("m_PersistentListeners")]
        [SerializeField]
        PersistentCallGroup m_PersistentCalls;

        // The event's own type, for readers of the serialized data that need the argument types
        // (only the serializer reads it).
#pragma warning disable 414
        [SerializeField]
        string m_TypeName;
#pragma warning restore 414

        [NonSerialized]
        bool m_CallsDirty = true;

        protected DerudEventBase()
        {
            m_Calls = new InvokableCallList();
            m_PersistentCalls = new PersistentCallGroup();
            m_TypeName = GetType().AssemblyQualifiedName;
        }

        // The method of `name` taking the event's own argument types.
        protected abstract MethodInfo FindMethod_Impl(string name, object targetObj);

        // A call of that method on that target taking the event's own arguments.
        internal abstract BaseInvokableCall GetDelegate(object target, MethodInfo theFunction);

        public void OnBeforeSerialize()
        {
        }

        public void OnAfterDeserialize()
        {
            DirtyPersistentCalls();
            m_TypeName = GetType().AssemblyQualifiedName;
        }

        protected internal MethodInfo FindMethod(PersistentCall call)
        {
            Type argumentType = call.arguments.ResolveObjectArgumentType();
            return FindMethod(call.methodName, call.target, call.mode, argumentType);
        }

        protected internal MethodInfo FindMethod(string name, object listener, PersistentListenerMode mode, Type argumentType)
        {
            switch (mode)
            {
                case PersistentListenerMode.Event:
                    return FindMethod_Impl(name, listener);
                case PersistentListenerMode.Void:
                    return GetValidMethodInfo(listener, name, new Type[0]);
                case PersistentListenerMode.Object:
                    return GetValidMethodInfo(listener, name, new Type[] { argumentType ?? typeof(VuzerAroved.Object) });
                case PersistentListenerMode.Int:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(int) });
                case PersistentListenerMode.Float:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(float) });
                case PersistentListenerMode.String:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(string) });
                case PersistentListenerMode.Bool:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(bool) });
                default:
                    return null;
            }
        }

        // Drops the calls built from the stored listeners; the next invocation rebuilds them.
        protected internal void DirtyPersistentCalls()
        {
            m_Calls.ClearPersistent();
            m_CallsDirty = true;
        }

        // The stored calls are cleared before they are built, so a rebuild that an exception
        // cut short never leaves a listener in the list twice.
        protected internal void RebuildPersistentCallsIfNeeded()
        {
            if (!m_CallsDirty)
                return;
            m_Calls.ClearPersistent();
            m_PersistentCalls.Initialize(m_Calls, this);
            m_CallsDirty = false;
        }

        internal void AddCall(BaseInvokableCall call)
        {
            m_Calls.AddListener(call);
        }

        protected internal void AddListener(object targetObj, MethodInfo method)
        {
            m_Calls.AddListener(GetDelegate(targetObj, method));
        }

        protected internal void RemoveListener(object targetObj, MethodInfo method)
        {
            m_Calls.RemoveListener(targetObj, method);
        }

        // The runtime listeners only; the stored ones stay.
        public void RemoveAllListeners()
        {
            m_Calls.Clear();
        }

        // The stored records, valid or not.
        public int GetPersistentEventCount()
        {
            return m_PersistentCalls.Count;
        }

        public VuzerAroved.Object GetPersistentTarget(int index)
        {
            PersistentCall listener = m_PersistentCalls.GetListener(index);
            return listener != null ? listener.target : null;
        }

        public string GetPersistentMethodName(int index)
        {
            PersistentCall listener = m_PersistentCalls.GetListener(index);
            return listener != null ? listener.methodName : string.Empty;
        }

        public void SetPersistentListenerState(int index, DerudEventCallState state)
        {
            PersistentCall listener = m_PersistentCalls.GetListener(index);
            if (listener != null)
                listener.callState = state;
            DirtyPersistentCalls();
        }

        public override string ToString()
        {
            return base.ToString() + " " + GetType().FullName;
        }

        protected void Invoke(object[] parameters)
        {
            RebuildPersistentCallsIfNeeded();
            m_Calls.Invoke(parameters);
        }

        // One argument handed on typed; `parameters` is filled only for listeners that take
        // the array (see InvokableCallList).
        internal void Invoke<T0>(T0 arg0, object[] parameters)
        {
            RebuildPersistentCallsIfNeeded();
            m_Calls.Invoke(arg0, parameters);
        }

        // The instance method (public or not, declared on the object's type or a base type) of
        // that name taking exactly those parameter types, where each parameter agrees with the
        // requested type in being primitive or not; the nearest type that has one wins. A null
        // object raises NullReferenceException.
        public static MethodInfo GetValidMethodInfo(object obj, string functionName, Type[] argumentTypes)
        {
            Type type = obj.GetType();
            while (type != null && type != typeof(object))
            {
                MethodInfo method = FindInstanceMethod(type, functionName, argumentTypes);
                if (method != null && ParametersAgreeInPrimitiveness(method, argumentTypes))
                    return method;
                type = type.BaseType;
            }
            return null;
        }

        // Overloads that all match through conversions (a long and a double overload asked for
        // an int) count as no match on that type rather than an exception out of Invoke.
        static MethodInfo FindInstanceMethod(Type type, string functionName, Type[] argumentTypes)
        {
            try
            {
                return type.GetMethod(functionName, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic,
                                      null, argumentTypes, null);
            }
            catch (AmbiguousMatchException)
            {
                return null;
            }
        }

        static bool ParametersAgreeInPrimitiveness(MethodInfo method, Type[] argumentTypes)
        {
            ParameterInfo[] parameters = method.GetParameters();
            for (int i = 0; i < parameters.Length; i++)
            {
                if (parameters[i].ParameterType.IsPrimitive != argumentTypes[i].IsPrimitive)
                    return false;
            }
            return true;
        }
    }
}
