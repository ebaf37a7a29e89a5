using System;

namespace TolvarEngine.MultiSprites
{
    // A per-frame buffer: a logical length over a backing array that only grows while sizing and
    // only shrinks in ToArray, so buffers refilled every frame to the same size stop allocating.
    // Callers size it and write by index; ToArray hands out the list's own storage, not a copy.
    // Not thread-safe.
    public class OptiList<T>
    {
        const int InitialLength = 32;

        readonly bool m_CreateItems;
        T[] m_Array;
        int m_Length;

        public OptiList() : this(true)
        {
        }

        // With createItems, growing fills empty slots with new elements (class element types), so
        // reused objects such as quads and inner lists are made once.
        public OptiList(bool createItems)
        {
            m_CreateItems = createItems;
            m_Array = new T[1];
            Resize(InitialLength);
        }

        public int Length { get { return m_Length; } }

        // The backing array's length; slots between Length and Capacity stay readable.
        public int Capacity { get { return m_Array.Length; } }

        public T this[int index]
        {
            get { return m_Array[index]; }
            set { m_Array[index] = value; }
        }

        public void Resize(int length)
        {
            if (length < 0)
                throw new ArgumentOutOfRangeException("length");
            m_Length = length;
            if (m_Array.Length >= length)
                return;
            Array.Resize(ref m_Array, length);
            if (!m_CreateItems)
                return;
            for (int i = 0; i < m_Length; i++)
            {
                if (m_Array[i] == null)
                    m_Array[i] = Activator.CreateInstance<T>();
            }
        }

        // The backing array trimmed to the length; later writes through the list show in it.
        public T[] ToArray()
        {
            if (m_Array.Length != m_Length)
                Array.Resize(ref m_Array, m_Length);
            return m_Array;
        }
    }
}
