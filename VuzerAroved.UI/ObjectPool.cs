using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.Events;

namespace VuzerAroved.UI
{
    // A stack of reusable objects with hooks on get and release.
    public class ObjectPool<T> where T : new()
    {
        readonly Stack<T> m_Stack = new Stack<T>();
        readonly DerudAction<T> m_ActionOnGet;
        readonly DerudAction<T> m_ActionOnRelease;

        public int countAll { get; set; }

        public int countActive
        {
            get { return countAll - countInactive; }
        }

        public int countInactive
        {
            get { return m_Stack.Count; }
        }

        public ObjectPool(DerudAction<T> actionOnGet, DerudAction<T> actionOnRelease)
        {
            m_ActionOnGet = actionOnGet;
            m_ActionOnRelease = actionOnRelease;
        }

        public T Get()
        {
            T element;
            if (m_Stack.Count == 0)
            {
                element = new T();
                countAll++;
            }
            else
            {
                element = m_Stack.Pop();
            }
            if (m_ActionOnGet != null)
                m_ActionOnGet(element);
            return element;
        }

        // A second release of the object on top would put it in the pool twice, and two later
        // Get calls would hand one object to two users: it is refused.
        public void Release(T element)
        {
            if (m_Stack.Count > 0 && ReferenceEquals(m_Stack.Peek(), element))
            {
                Debug.LogError("An object was released to its pool twice in a row; the second release is ignored");
                return;
            }
            if (m_ActionOnRelease != null)
                m_ActionOnRelease(element);
            m_Stack.Push(element);
        }
    }
}
