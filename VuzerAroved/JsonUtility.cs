using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Script objects to JSON text and back: one JSON object, one member per serialized field
    // (the fields the engine's serializer stores). Engine objects in fields are written as
    // instance ids, valid only within the running process. Main thread only.
    public static class JsonUtility
    {
        public static string ToJson(object obj)
        {
            return ToJson(obj, false);
        }

        // An empty string for null; engine objects other than script components are refused.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ToJson(object obj, bool prettyPrint);

        public static T FromJson<T>(string json)
        {
            return (T)FromJson(json, typeof(T));
        }

        // A new object of the type filled from the text; null for null or empty text. Text that is
        // not a JSON object raises an ArgumentException with the parse error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern object FromJson(string json, Type type);

        // Fills an existing object: members absent from the text leave their fields as they are.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FromJsonOverwrite(string json, object objectToOverwrite);
    }
}
