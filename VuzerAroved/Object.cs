using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of every script-side wrapper of an engine object. The native side reads and writes
    // the two fields at the offsets the runtime reports for them, so they stay the first two
    // instance fields, in this order, and no derived class adds fields of its own.
    //
    // Equality never asks the native side: an object is alive while its cached pointer is not
    // zero, and two wrappers are the same object when their instance ids are equal. Every other
    // member is an internal call; the native body raises NullReferenceException (empty message)
    // for an object that is gone. Main thread, like the engine objects behind the wrappers.
    [RequiredByNativeCode]
    public class Object
    {
        // Written by the native side only, which the compiler cannot see.
    #pragma warning disable 169, 649
        // The engine object's instance id; 0 once the engine object is gone.
        private int instanceID;
        // The engine object's address while it lives; zero once it is gone.
        private IntPtr cachedNativePointer;
    #pragma warning restore 169, 649

        const string InstantiateNullMessage = "The Object you want to instantiate is null.";

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern HideFlags hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public int GetInstanceID()
        {
            return instanceID;
        }

        public override int GetHashCode()
        {
            return instanceID;
        }

        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        public override string ToString()
        {
            return ToString(this);
        }

        // "null" for a null or destroyed object, else "<name> (<type>)".
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string ToString(Object obj);

        // The comparisons run wherever scripts test an object against null (every frame, in
        // every loop over components): inlined into the caller, they cost a field read.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool operator ==(Object x, Object y)
        {
            return CompareBaseObjects(x, y);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool operator !=(Object x, Object y)
        {
            return !CompareBaseObjects(x, y);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool CompareBaseObjects(Object left, Object right)
        {
            bool leftNull = (object)left == null;
            bool rightNull = (object)right == null;
            if (leftNull && rightNull)
                return true;
            if (rightNull)
                return !IsNativeObjectAlive(left);
            if (leftNull)
                return !IsNativeObjectAlive(right);
            return left.instanceID == right.instanceID;
        }

        // Read as a pointer: the runtime compiles that to one compare, while IntPtr's inequality
        // operator stays a call into the class library (it is never inlined), and this test runs
        // wherever an engine object is compared with null.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static unsafe bool IsNativeObjectAlive(Object o)
        {
            return (void*)o.cachedNativePointer != null;
        }

        internal IntPtr GetCachedPtr()
        {
            return cachedNativePointer;
        }

        // Only a null reference is refused here; a wrapper of a destroyed object goes on to the
        // native side, which reports it.
        static void CheckNullArgument(object arg, string message)
        {
            if (arg == null)
                throw new ArgumentException(message);
        }

        // ---- Instantiation ----------------------------------------------------------------

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            CheckNullArgument(original, InstantiateNullMessage);
            return Internal_InstantiateSingle(original, position, rotation);
        }

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation, Transform parent)
        {
            if ((object)parent == null)
                return Instantiate(original, position, rotation);
            CheckNullArgument(original, InstantiateNullMessage);
            return INTERNAL_CALL_Internal_InstantiateSingleWithParent(original, parent, ref position, ref rotation);
        }

        public static Object Instantiate(Object original)
        {
            CheckNullArgument(original, InstantiateNullMessage);
            return Internal_CloneSingle(original);
        }

        public static Object Instantiate(Object original, Transform parent)
        {
            return Instantiate(original, parent, false);
        }

        // The copy becomes a child of parent; with worldPositionStays it keeps its world pose,
        // else its local pose is the original's world pose taken as local.
        public static Object Instantiate(Object original, Transform parent, bool worldPositionStays)
        {
            // A destroyed parent is not "no parent": the native side raises for it.
            if ((object)parent == null)
                return Instantiate(original);
            CheckNullArgument(original, InstantiateNullMessage);
            return Internal_CloneSingleWithParent(original, parent, worldPositionStays);
        }

        public static T Instantiate<T>(T original) where T : Object
        {
            CheckNullArgument(original, InstantiateNullMessage);
            return (T)Internal_CloneSingle(original);
        }

        public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation) where T : Object
        {
            return (T)Instantiate((Object)original, position, rotation);
        }

        public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation, Transform parent) where T : Object
        {
            return (T)Instantiate((Object)original, position, rotation, parent);
        }

        public static T Instantiate<T>(T original, Transform parent) where T : Object
        {
            return (T)Instantiate((Object)original, parent, false);
        }

        public static T Instantiate<T>(T original, Transform parent, bool worldPositionStays) where T : Object
        {
            return (T)Instantiate((Object)original, parent, worldPositionStays);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_CloneSingle(Object data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_CloneSingleWithParent(Object data, Transform parent, bool worldPositionStays);

        static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(data, ref pos, ref rot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Internal_InstantiateSingleWithParent(Object data, Transform parent, ref Vector3 pos, ref Quaternion rot);

        // ---- Destruction ------------------------------------------------------------------

        // Destroys the object after t seconds (at the end of the frame for 0). A null or
        // destroyed object is ignored.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t);

        public static void Destroy(Object obj)
        {
            Destroy(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyImmediate(Object obj, bool allowDestroyingAssets);

        public static void DestroyImmediate(Object obj)
        {
            DestroyImmediate(obj, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t);

        public static void DestroyObject(Object obj)
        {
            DestroyObject(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        // ---- Finding ----------------------------------------------------------------------

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        public static T[] FindObjectsOfType<T>() where T : Object
        {
            return Resources.ConvertObjects<T>(FindObjectsOfType(typeof(T)));
        }

        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            if (objects != null && objects.Length > 0)
                return objects[0];
            return null;
        }

        public static T FindObjectOfType<T>() where T : Object
        {
            return (T)FindObjectOfType(typeof(T));
        }

        [Obsolete("use Object.FindObjectsOfType instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type type);

        [Obsolete("use Resources.FindObjectsOfTypeAll instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeIncludingAssets(Type type);

        // Whether an object with the id is loaded or can be loaded; false for 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DoesObjectWithInstanceIDExist(int instanceID);

    }
}
