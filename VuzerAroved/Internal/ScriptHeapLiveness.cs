using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Internal
{
    // The script heap's half of the unused-asset sweep: which engine objects script objects still
    // reach. The sweep keeps an asset alive while a script field names it, serialized or not (a
    // material a widget made at run time and holds in a private field is on screen, not unused).
    //
    // The walk runs here, in managed code, because the collector may move objects at any
    // allocation of another thread: managed references stay valid across a move, raw addresses
    // held by the native side would not. One walker serves one sweep: what it visited is not
    // visited again, so every root after the first only adds what the earlier ones did not reach.
    // Weak references hold a handle, not a field, and keep nothing alive, as the collector sees it.
    [RequiredByNativeCode]
    internal sealed class ScriptHeapLiveness
    {
        sealed class IdentityComparer : IEqualityComparer<object>
        {
            public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
            public int GetHashCode(object o) { return RuntimeHelpers.GetHashCode(o); }
        }

        const BindingFlags InstanceFields =
            BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly;

        // Per type, the instance fields that can hold a reference; shared by every sweep.
        static readonly Dictionary<Type, FieldInfo[]> fieldsOf = new Dictionary<Type, FieldInfo[]>();
        static readonly Dictionary<Type, bool> holdsReferences = new Dictionary<Type, bool>();

        readonly Type filter;
        readonly HashSet<object> visited;
        readonly Stack<object> pending = new Stack<object>();
        readonly List<int> found = new List<int>();

        ScriptHeapLiveness(Type filter, int reserveCount)
        {
            this.filter = filter ?? typeof(VuzerAroved.Object);
            visited = new HashSet<object>(new IdentityComparer());
            found.Capacity = Math.Max(16, Math.Min(reserveCount, 1 << 20));
        }

        [RequiredByNativeCode]
        static ScriptHeapLiveness Create(Type filter, int reserveCount)
        {
            return new ScriptHeapLiveness(filter, reserveCount);
        }

        // The instance ids of the engine objects whose wrappers the root reaches and no earlier
        // root did.
        [RequiredByNativeCode]
        int[] WalkFrom(object root)
        {
            Push(root);
            return Drain();
        }

        [RequiredByNativeCode]
        int[] WalkFromAll(object[] roots)
        {
            foreach (object root in roots)
                Push(root);
            return Drain();
        }

        void Push(object value)
        {
            if (value == null || value is string || value is Pointer)
                return;
            // A boxed struct is a fresh copy each time a field is read: it cannot be met again.
            if (value.GetType().IsValueType || visited.Add(value))
                pending.Push(value);
        }

        int[] Drain()
        {
            found.Clear();
            while (pending.Count > 0)
            {
                object current = pending.Pop();
                Type type = current.GetType();
                Array array = current as Array;
                if (array != null)
                {
                    VisitArray(array, type.GetElementType());
                    continue;
                }
                VuzerAroved.Object engineObject = current as VuzerAroved.Object;
                if (engineObject != null && filter.IsInstanceOfType(current))
                {
                    int id = engineObject.GetInstanceID();
                    if (id != 0)
                        found.Add(id);
                }
                foreach (FieldInfo field in FieldsOf(type))
                    Push(field.GetValue(current));
            }
            return found.ToArray();
        }

        void VisitArray(Array array, Type elementType)
        {
            if (!HoldsReferences(elementType))
                return;
            object[] references = array as object[];
            if (references != null)
            {
                foreach (object element in references)
                    Push(element);
                return;
            }
            foreach (object element in array)
                Push(element);
        }

        static FieldInfo[] FieldsOf(Type type)
        {
            FieldInfo[] fields;
            if (fieldsOf.TryGetValue(type, out fields))
                return fields;
            var list = new List<FieldInfo>();
            for (Type level = type; level != null; level = level.BaseType)
            {
                foreach (FieldInfo field in level.GetFields(InstanceFields))
                {
                    if (field.FieldType != typeof(string) && HoldsReferences(field.FieldType))
                        list.Add(field);
                }
            }
            fields = list.ToArray();
            fieldsOf[type] = fields;
            return fields;
        }

        // Whether a value of the type can lead to another object: any class but string, or a
        // struct with such a field somewhere inside.
        static bool HoldsReferences(Type type)
        {
            if (type.IsPrimitive || type.IsEnum || type.IsPointer || type.IsByRef || type == typeof(string)
                || type == typeof(IntPtr) || type == typeof(UIntPtr))
                return false;
            if (!type.IsValueType)
                return true;
            bool holds;
            if (holdsReferences.TryGetValue(type, out holds))
                return holds;
            // A struct cannot contain itself, so the recursion ends; mark it first all the same.
            holdsReferences[type] = false;
            foreach (FieldInfo field in type.GetFields(InstanceFields))
            {
                if (HoldsReferences(field.FieldType))
                {
                    holds = true;
                    break;
                }
            }
            holdsReferences[type] = holds;
            return holds;
        }
    }
}
