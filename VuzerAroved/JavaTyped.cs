using System;

namespace VuzerAroved
{
    // The typed calls' and field accesses' one dispatch on the script type T: which checked JNI
    // operation runs and how its value converts. Static forms take the class as target, instance
    // forms the object.
    internal static class JavaTyped
    {
        const string ResultTypePrefix = "Java call: unsupported result type '";
        const string FieldTypePrefix = "Java field: unsupported field type '";
        internal const string Closing = "'";

        static T As<T>(object value)
        {
            return value == null ? default(T) : (T)value;
        }

        internal static T Call<T>(bool isStatic, IntPtr target, IntPtr id, jvalue[] args)
        {
            Type t = typeof(T);
            if (AndroidReflection.IsPrimitive(t))
            {
                if (t == typeof(int))
                    return As<T>(isStatic ? AndroidJNISafe.CallStaticIntMethod(target, id, args) : AndroidJNISafe.CallIntMethod(target, id, args));
                if (t == typeof(bool))
                    return As<T>(isStatic ? AndroidJNISafe.CallStaticBooleanMethod(target, id, args) : AndroidJNISafe.CallBooleanMethod(target, id, args));
                if (t == typeof(byte))
                    return As<T>(isStatic ? AndroidJNISafe.CallStaticByteMethod(target, id, args) : AndroidJNISafe.CallByteMethod(target, id, args));
                if (t == typeof(short))
                    return As<T>(isStatic ? AndroidJNISafe.CallStaticShortMethod(target, id, args) : AndroidJNISafe.CallShortMethod(target, id, args));
                if (t == typeof(long))
                    return As<T>(isStatic ? AndroidJNISafe.CallStaticLongMethod(target, id, args) : AndroidJNISafe.CallLongMethod(target, id, args));
                if (t == typeof(float))
                    return As<T>(isStatic ? AndroidJNISafe.CallStaticFloatMethod(target, id, args) : AndroidJNISafe.CallFloatMethod(target, id, args));
                if (t == typeof(double))
                    return As<T>(isStatic ? AndroidJNISafe.CallStaticDoubleMethod(target, id, args) : AndroidJNISafe.CallDoubleMethod(target, id, args));
                if (t == typeof(char))
                    return As<T>(isStatic ? AndroidJNISafe.CallStaticCharMethod(target, id, args) : AndroidJNISafe.CallCharMethod(target, id, args));
                return default(T);
            }
            if (t == typeof(string))
                return As<T>(isStatic ? AndroidJNISafe.CallStaticStringMethod(target, id, args) : AndroidJNISafe.CallStringMethod(target, id, args));
            if (t == typeof(AndroidJavaClass) || t == typeof(AndroidJavaObject) || AndroidReflection.IsAssignableFrom(typeof(Array), t))
                return FromObject<T>(isStatic ? AndroidJNISafe.CallStaticObjectMethod(target, id, args) : AndroidJNISafe.CallObjectMethod(target, id, args));
            throw new Exception(ResultTypePrefix + t + Closing);
        }

        internal static T Read<T>(bool isStatic, IntPtr target, IntPtr id)
        {
            Type t = typeof(T);
            if (AndroidReflection.IsPrimitive(t))
            {
                if (t == typeof(int))
                    return As<T>(isStatic ? AndroidJNISafe.GetStaticIntField(target, id) : AndroidJNISafe.GetIntField(target, id));
                if (t == typeof(bool))
                    return As<T>(isStatic ? AndroidJNISafe.GetStaticBooleanField(target, id) : AndroidJNISafe.GetBooleanField(target, id));
                if (t == typeof(byte))
                    return As<T>(isStatic ? AndroidJNISafe.GetStaticByteField(target, id) : AndroidJNISafe.GetByteField(target, id));
                if (t == typeof(short))
                    return As<T>(isStatic ? AndroidJNISafe.GetStaticShortField(target, id) : AndroidJNISafe.GetShortField(target, id));
                if (t == typeof(long))
                    return As<T>(isStatic ? AndroidJNISafe.GetStaticLongField(target, id) : AndroidJNISafe.GetLongField(target, id));
                if (t == typeof(float))
                    return As<T>(isStatic ? AndroidJNISafe.GetStaticFloatField(target, id) : AndroidJNISafe.GetFloatField(target, id));
                if (t == typeof(double))
                    return As<T>(isStatic ? AndroidJNISafe.GetStaticDoubleField(target, id) : AndroidJNISafe.GetDoubleField(target, id));
                if (t == typeof(char))
                    return As<T>(isStatic ? AndroidJNISafe.GetStaticCharField(target, id) : AndroidJNISafe.GetCharField(target, id));
                return default(T);
            }
            if (t == typeof(string))
                return As<T>(isStatic ? AndroidJNISafe.GetStaticStringField(target, id) : AndroidJNISafe.GetStringField(target, id));
            if (t == typeof(AndroidJavaClass) || t == typeof(AndroidJavaObject) || AndroidReflection.IsAssignableFrom(typeof(Array), t))
                return FromObject<T>(isStatic ? AndroidJNISafe.GetStaticObjectField(target, id) : AndroidJNISafe.GetObjectField(target, id));
            throw new Exception(FieldTypePrefix + t + Closing);
        }

        internal static void Write<T>(bool isStatic, IntPtr target, IntPtr id, T val)
        {
            Type t = typeof(T);
            object value = val;
            if (AndroidReflection.IsPrimitive(t))
            {
                if (t == typeof(int))
                {
                    if (isStatic) AndroidJNISafe.SetStaticIntField(target, id, (int)value);
                    else AndroidJNISafe.SetIntField(target, id, (int)value);
                }
                else if (t == typeof(bool))
                {
                    if (isStatic) AndroidJNISafe.SetStaticBooleanField(target, id, (bool)value);
                    else AndroidJNISafe.SetBooleanField(target, id, (bool)value);
                }
                else if (t == typeof(byte))
                {
                    if (isStatic) AndroidJNISafe.SetStaticByteField(target, id, (byte)value);
                    else AndroidJNISafe.SetByteField(target, id, (byte)value);
                }
                else if (t == typeof(short))
                {
                    if (isStatic) AndroidJNISafe.SetStaticShortField(target, id, (short)value);
                    else AndroidJNISafe.SetShortField(target, id, (short)value);
                }
                else if (t == typeof(long))
                {
                    if (isStatic) AndroidJNISafe.SetStaticLongField(target, id, (long)value);
                    else AndroidJNISafe.SetLongField(target, id, (long)value);
                }
                else if (t == typeof(float))
                {
                    if (isStatic) AndroidJNISafe.SetStaticFloatField(target, id, (float)value);
                    else AndroidJNISafe.SetFloatField(target, id, (float)value);
                }
                else if (t == typeof(double))
                {
                    if (isStatic) AndroidJNISafe.SetStaticDoubleField(target, id, (double)value);
                    else AndroidJNISafe.SetDoubleField(target, id, (double)value);
                }
                else if (t == typeof(char))
                {
                    if (isStatic) AndroidJNISafe.SetStaticCharField(target, id, (char)value);
                    else AndroidJNISafe.SetCharField(target, id, (char)value);
                }
                return;
            }
            if (t == typeof(string))
            {
                if (isStatic) AndroidJNISafe.SetStaticStringField(target, id, (string)value);
                else AndroidJNISafe.SetStringField(target, id, (string)value);
                return;
            }
            if (t == typeof(AndroidJavaClass) || t == typeof(AndroidJavaObject))
            {
                AndroidJavaObject wrapper = (AndroidJavaObject)value;
                IntPtr reference = t == typeof(AndroidJavaClass) ? wrapper.classRef : wrapper.objectRef;
                if (isStatic) AndroidJNISafe.SetStaticObjectField(target, id, reference);
                else AndroidJNISafe.SetObjectField(target, id, reference);
                return;
            }
            if (AndroidReflection.IsAssignableFrom(typeof(Array), t))
            {
                // The Java array is this write's own: released once the field holds it.
                IntPtr array = AndroidJNIHelper.ConvertToJNIArray((Array)value);
                try
                {
                    if (isStatic) AndroidJNISafe.SetStaticObjectField(target, id, array);
                    else AndroidJNISafe.SetObjectField(target, id, array);
                }
                finally
                {
                    AndroidJNISafe.DeleteLocalRef(array);
                }
                return;
            }
            throw new Exception(FieldTypePrefix + t + Closing);
        }

        // An object result: wrapped (the local reference released) or, for an array type,
        // converted and then released.
        static T FromObject<T>(IntPtr reference)
        {
            Type t = typeof(T);
            if (t == typeof(AndroidJavaClass))
                return As<T>(AndroidJavaObject.AndroidJavaClassDeleteLocalRef(reference));
            if (t == typeof(AndroidJavaObject))
                return As<T>(AndroidJavaObject.AndroidJavaObjectDeleteLocalRef(reference));
            try
            {
                return _AndroidJNIHelper.ConvertFromJNIArray<T>(reference);
            }
            finally
            {
                AndroidJNISafe.DeleteLocalRef(reference);
            }
        }
    }
}
