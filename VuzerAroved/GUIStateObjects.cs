using System;
using System.Collections.Generic;

namespace VuzerAroved
{
    // One state object per control id, kept across GUI passes (a text field's editor, a
    // slider's drag). Main thread.
    internal static class GUIStateObjects
    {
        static readonly Dictionary<int, object> s_StateCache = new Dictionary<int, object>();

        // The stored object when it is exactly of type t; otherwise a new one replaces it.
        internal static object GetStateObject(Type t, int controlID)
        {
            object instance;
            if (!s_StateCache.TryGetValue(controlID, out instance) || instance.GetType() != t)
            {
                instance = Activator.CreateInstance(t);
                s_StateCache[controlID] = instance;
            }
            return instance;
        }

        // The stored object when t accepts it, null otherwise; an id that never had one is not a
        // key of the store and raises the key-not-found error.
        internal static object QueryStateObject(Type t, int controlID)
        {
            object instance = s_StateCache[controlID];
            return t.IsInstanceOfType(instance) ? instance : null;
        }
    }
}
