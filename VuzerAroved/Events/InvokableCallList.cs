using System.Collections.Generic;
using System.Reflection;

namespace VuzerAroved.Events
{
    // The callable listeners of one event: the stored ones first, then the runtime ones, each in
    // the order added. Invoke walks a snapshot that is rebuilt only after a change, so listeners
    // added or removed by a listener take effect at the next invocation, and an invocation
    // allocates nothing once the snapshot is built. Main thread only.
    public class InvokableCallList
    {
        readonly List<BaseInvokableCall> m_PersistentCalls = new List<BaseInvokableCall>();
        readonly List<BaseInvokableCall> m_RuntimeCalls = new List<BaseInvokableCall>();
        readonly List<BaseInvokableCall> m_ExecutingCalls = new List<BaseInvokableCall>();
        bool m_NeedsUpdate = true;

        public int Count
        {
            get { return m_PersistentCalls.Count + m_RuntimeCalls.Count; }
        }

        public void AddPersistentInvokableCall(BaseInvokableCall call)
        {
            m_PersistentCalls.Add(call);
            m_NeedsUpdate = true;
        }

        public void AddListener(BaseInvokableCall call)
        {
            m_RuntimeCalls.Add(call);
            m_NeedsUpdate = true;
        }

        // Every runtime call that is this method on this target; stored calls stay.
        public void RemoveListener(object targetObj, MethodInfo method)
        {
            List<BaseInvokableCall> toRemove = new List<BaseInvokableCall>();
            for (int i = 0; i < m_RuntimeCalls.Count; i++)
            {
                if (m_RuntimeCalls[i].Find(targetObj, method))
                    toRemove.Add(m_RuntimeCalls[i]);
            }
            m_RuntimeCalls.RemoveAll(toRemove.Contains);
            m_NeedsUpdate = true;
        }

        public void Clear()
        {
            m_RuntimeCalls.Clear();
            m_NeedsUpdate = true;
        }

        public void ClearPersistent()
        {
            m_PersistentCalls.Clear();
            m_NeedsUpdate = true;
        }

        // The count is read again before every call: a listener that invokes the same event
        // rebuilds the snapshot in place, and this pass goes on by index over the new one. An
        // exception of a listener leaves at once; the later listeners of this pass do not run.
        public void Invoke(object[] parameters)
        {
            UpdateExecutingCalls();
            for (int i = 0; i < m_ExecutingCalls.Count; i++)
                m_ExecutingCalls[i].Invoke(parameters);
        }

        // The same pass for an event of one argument: plain calls taking that argument's type
        // (runtime listeners, stored listeners of the event's own argument) get it as it is, so
        // a value type reaches them unboxed. Every other call (a stored listener without or with
        // its own argument, a derived call class that reads the array its own way) gets the
        // argument array, the argument boxed once per pass when the first of them comes and
        // stored again before each of them: a listener that invoked the same event meanwhile
        // left its own argument there.
        internal void Invoke<T0>(T0 arg0, object[] parameters)
        {
            UpdateExecutingCalls();
            object boxed = null;
            bool isBoxed = false;
            for (int i = 0; i < m_ExecutingCalls.Count; i++)
            {
                BaseInvokableCall call = m_ExecutingCalls[i];
                if (call.GetType() == typeof(InvokableCall<T0>))
                {
                    ((InvokableCall<T0>)call).InvokeTyped(arg0);
                    continue;
                }
                if (!isBoxed)
                {
                    boxed = arg0;
                    isBoxed = true;
                }
                parameters[0] = boxed;
                call.Invoke(parameters);
            }
        }

        void UpdateExecutingCalls()
        {
            if (!m_NeedsUpdate)
                return;
            m_ExecutingCalls.Clear();
            m_ExecutingCalls.AddRange(m_PersistentCalls);
            m_ExecutingCalls.AddRange(m_RuntimeCalls);
            m_NeedsUpdate = false;
        }
    }
}
