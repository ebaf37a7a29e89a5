using System;
using System.Collections.Generic;
using VuzerAroved.Serialization;

namespace VuzerAroved.Events
{
    // The stored listeners of one event, in order. Changing them here does not dirty the event:
    // callers that change records of a live event dirty it themselves.
    [Serializable]
    public class PersistentCallGroup
    {
        [FormerlySerializedAs("m_Listeners")]
        [SerializeField]
        List<PersistentCall> m_Calls;

        public PersistentCallGroup()
        {
            m_Calls = new List<PersistentCall>();
        }

        public int Count
        {
            get { return m_Calls.Count; }
        }

        public PersistentCall GetListener(int index)
        {
            return m_Calls[index];
        }

        public IEnumerable<PersistentCall> GetListeners()
        {
            return m_Calls;
        }

        public void AddListener()
        {
            m_Calls.Add(new PersistentCall());
        }

        public void AddListener(PersistentCall call)
        {
            m_Calls.Add(call);
        }

        public void RemoveListener(int index)
        {
            m_Calls.RemoveAt(index);
        }

        public void Clear()
        {
            m_Calls.Clear();
        }

        // Every record of this method on this object (engine-object equality); empty slots stay.
        public void RemoveListeners(VuzerAroved.Object target, string methodName)
        {
            m_Calls.RemoveAll(call => call != null && call.target == target && call.methodName == methodName);
        }

        public void UnregisterPersistentListener(int index)
        {
            GetListener(index).UnregisterPersistentListener();
        }

        // Adds the call of every valid record, in order, to the event's stored calls. Records
        // that are empty, invalid, off or whose method is not found are left out silently.
        public void Initialize(InvokableCallList invokableList, DerudEventBase derudEventBase)
        {
            foreach (PersistentCall persistentCall in m_Calls)
            {
                if (persistentCall == null || !persistentCall.IsValid())
                    continue;
                BaseInvokableCall call = persistentCall.GetRuntimeCall(derudEventBase);
                if (call != null)
                    invokableList.AddPersistentInvokableCall(call);
            }
        }

        public void RegisterEventPersistentListener(int index, VuzerAroved.Object targetObj, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.Event);
        }

        public void RegisterVoidPersistentListener(int index, VuzerAroved.Object targetObj, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.Void);
        }

        public void RegisterObjectPersistentListener(int index, VuzerAroved.Object targetObj, VuzerAroved.Object argument, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.Object).arguments.derudObjectArgument = argument;
        }

        public void RegisterIntPersistentListener(int index, VuzerAroved.Object targetObj, int argument, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.Int).arguments.intArgument = argument;
        }

        public void RegisterFloatPersistentListener(int index, VuzerAroved.Object targetObj, float argument, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.Float).arguments.floatArgument = argument;
        }

        public void RegisterStringPersistentListener(int index, VuzerAroved.Object targetObj, string argument, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.String).arguments.stringArgument = argument;
        }

        public void RegisterBoolPersistentListener(int index, VuzerAroved.Object targetObj, bool argument, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.Bool).arguments.boolArgument = argument;
        }

        PersistentCall Register(int index, VuzerAroved.Object targetObj, string methodName, PersistentListenerMode mode)
        {
            PersistentCall listener = GetListener(index);
            listener.RegisterPersistentListener(targetObj, methodName);
            listener.mode = mode;
            return listener;
        }
    }
}
