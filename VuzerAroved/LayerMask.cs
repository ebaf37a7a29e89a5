using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // One bit per layer (0..31), interchangeable with int. The layer names come from the
    // engine's tag manager.
    [UsedByNativeCode]
    public struct LayerMask
    {
        int m_Mask;

        public static implicit operator int(LayerMask mask)
        {
            return mask.m_Mask;
        }

        public static implicit operator LayerMask(int intVal)
        {
            LayerMask mask;
            mask.m_Mask = intVal;
            return mask;
        }

        public int value
        {
            get { return m_Mask; }
            set { m_Mask = value; }
        }

        // The empty string for a layer without a name (and, logged as an error, for a number
        // outside 0..31).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LayerToName(int layer);

        // -1 for a name no layer has (the empty string and null included).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);

        // The mask of the named layers; names of no layer are skipped.
        public static int GetMask(params string[] layerNames)
        {
            if (layerNames == null)
                throw new ArgumentNullException("layerNames");
            int mask = 0;
            foreach (string name in layerNames)
            {
                int layer = NameToLayer(name);
                if (layer != -1)
                    mask |= 1 << (layer & 31);
            }
            return mask;
        }
    }
}
