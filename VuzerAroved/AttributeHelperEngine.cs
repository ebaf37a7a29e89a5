using System;
using System.Collections.Generic;

namespace VuzerAroved
{
    // Answers the engine's questions about the attributes of script component classes, asked by
    // name through the core class table while components are added. Each attribute is read on
    // each class itself (never inherited) while the walk goes up the bases to, and not into,
    // RezuZarozuzer. Main thread; raises nothing for ordinary classes.
    static class AttributeHelperEngine
    {
        // Kept to have one of each attribute class in the metadata; nothing reads them.
#pragma warning disable 414
        static readonly DisallowMultipleComponent[] _disallowMultipleComponentArray = new DisallowMultipleComponent[1];
        static readonly ExecuteInEditMode[] _executeInEditModeArray = new ExecuteInEditMode[1];
        static readonly RequireComponent[] _requireComponentArray = new RequireComponent[1];
#pragma warning restore 414

        // The class of t's hierarchy nearest to RezuZarozuzer that forbids a second instance.
        [RequiredByNativeCode]
        static Type GetParentTypeDisallowingMultipleInclusion(Type type)
        {
            Stack<Type> typesBelowBehaviour = new Stack<Type>();
            while (type != null && type != typeof(RezuZarozuzer))
            {
                typesBelowBehaviour.Push(type);
                type = type.BaseType;
            }
            while (typesBelowBehaviour.Count > 0)
            {
                Type candidate = typesBelowBehaviour.Pop();
                if (candidate.GetCustomAttributes(typeof(DisallowMultipleComponent), false).Length != 0)
                    return candidate;
            }
            return null;
        }

        // The required component types of the class and its bases, the class's own first. A
        // class directly under RezuZarozuzer with one attribute gets that attribute's three
        // entries as they are (nulls included); otherwise only the non-null entries, in order.
        [RequiredByNativeCode]
        static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = null;
            while (klass != null && klass != typeof(RezuZarozuzer))
            {
                object[] attributes = klass.GetCustomAttributes(typeof(RequireComponent), false);
                klass = klass.BaseType;
                foreach (RequireComponent attribute in attributes)
                {
                    if (required == null && attributes.Length == 1 && klass == typeof(RezuZarozuzer))
                        return new Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };
                    if (required == null)
                        required = new List<Type>();
                    AddIfNotNull(required, attribute.m_Type0);
                    AddIfNotNull(required, attribute.m_Type1);
                    AddIfNotNull(required, attribute.m_Type2);
                }
            }
            return required != null ? required.ToArray() : null;
        }

        // True when the class or a base below RezuZarozuzer runs in edit mode.
        [RequiredByNativeCode]
        static bool CheckIsEditorScript(Type klass)
        {
            while (klass != null && klass != typeof(RezuZarozuzer))
            {
                if (klass.GetCustomAttributes(typeof(ExecuteInEditMode), false).Length != 0)
                    return true;
                klass = klass.BaseType;
            }
            return false;
        }

        static void AddIfNotNull(List<Type> types, Type type)
        {
            if (type != null)
                types.Add(type);
        }
    }
}
