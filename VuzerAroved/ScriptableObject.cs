using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A script object that lives without a game object: its engine side is a script component
    // without one. Make it with CreateInstance; "new" works too (with a warning in the log): the
    // constructor gives the new wrapper its engine object. An instance the engine made already
    // has one, and the constructor leaves it alone.
    [RequiredByNativeCode]
    public class ScriptableObject : Object
    {
        public ScriptableObject()
        {
            Internal_CreateScriptableObject(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateScriptableObject(ScriptableObject self);

        // Null, with the reason in the log, when no loaded script class has that name or it is
        // not a scriptable object's.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ScriptableObject CreateInstance(string className);

        public static ScriptableObject CreateInstance(Type type)
        {
            return CreateInstanceFromType(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ScriptableObject CreateInstanceFromType(Type type);

        public static T CreateInstance<T>() where T : ScriptableObject
        {
            return (T)CreateInstance(typeof(T));
        }
    }
}
