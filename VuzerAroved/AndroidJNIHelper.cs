using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The public face of the Java bridge's helpers: each member forwards to _AndroidJNIHelper,
    // filling in the defaults of the shorter forms (empty signature, instance member).
    [RequiredByNativeCode]
    public sealed class AndroidJNIHelper
    {
        // Asks the native side to log the bridge's lookups; a player without Java keeps it off.
        public static extern bool debug
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static IntPtr GetConstructorID(IntPtr javaClass)
        {
            return _AndroidJNIHelper.GetConstructorID(javaClass, "");
        }

        public static IntPtr GetConstructorID(IntPtr javaClass, string signature)
        {
            return _AndroidJNIHelper.GetConstructorID(javaClass, signature);
        }

        public static IntPtr GetConstructorID(IntPtr jclass, object[] args)
        {
            return _AndroidJNIHelper.GetConstructorID(jclass, args);
        }

        public static IntPtr GetMethodID(IntPtr javaClass, string methodName)
        {
            return _AndroidJNIHelper.GetMethodID(javaClass, methodName, "", false);
        }

        public static IntPtr GetMethodID(IntPtr javaClass, string methodName, string signature)
        {
            return _AndroidJNIHelper.GetMethodID(javaClass, methodName, signature, false);
        }

        public static IntPtr GetMethodID(IntPtr javaClass, string methodName, string signature, bool isStatic)
        {
            return _AndroidJNIHelper.GetMethodID(javaClass, methodName, signature, isStatic);
        }

        public static IntPtr GetMethodID(IntPtr jclass, string methodName, object[] args, bool isStatic)
        {
            return _AndroidJNIHelper.GetMethodID(jclass, methodName, args, isStatic);
        }

        public static IntPtr GetFieldID(IntPtr javaClass, string fieldName)
        {
            return _AndroidJNIHelper.GetFieldID(javaClass, fieldName, "", false);
        }

        public static IntPtr GetFieldID(IntPtr javaClass, string fieldName, string signature)
        {
            return _AndroidJNIHelper.GetFieldID(javaClass, fieldName, signature, false);
        }

        public static IntPtr GetFieldID(IntPtr javaClass, string fieldName, string signature, bool isStatic)
        {
            return _AndroidJNIHelper.GetFieldID(javaClass, fieldName, signature, isStatic);
        }

        public static IntPtr CreateJavaRunnable(AndroidJavaRunnable jrunnable)
        {
            return _AndroidJNIHelper.CreateJavaRunnable(jrunnable);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr CreateJavaProxy(AndroidJavaProxy proxy);

        public static IntPtr ConvertToJNIArray(Array array)
        {
            return _AndroidJNIHelper.ConvertToJNIArray(array);
        }

        public static jvalue[] CreateJNIArgArray(object[] args)
        {
            return _AndroidJNIHelper.CreateJNIArgArray(args);
        }

        public static void DeleteJNIArgArray(object[] args, jvalue[] jniArgs)
        {
            _AndroidJNIHelper.DeleteJNIArgArray(args, jniArgs);
        }

        public static IntPtr GetMethodID<ReturnType>(IntPtr jclass, string methodName, object[] args, bool isStatic)
        {
            return _AndroidJNIHelper.GetMethodID<ReturnType>(jclass, methodName, args, isStatic);
        }

        public static IntPtr GetFieldID<FieldType>(IntPtr jclass, string fieldName, bool isStatic)
        {
            return _AndroidJNIHelper.GetFieldID<FieldType>(jclass, fieldName, isStatic);
        }

        public static string GetSignature(object obj)
        {
            return _AndroidJNIHelper.GetSignature(obj);
        }

        public static string GetSignature(object[] args)
        {
            return _AndroidJNIHelper.GetSignature(args);
        }

        public static string GetSignature<ReturnType>(object[] args)
        {
            return _AndroidJNIHelper.GetSignature<ReturnType>(args);
        }

        public static ArrayType ConvertFromJNIArray<ArrayType>(IntPtr array)
        {
            return _AndroidJNIHelper.ConvertFromJNIArray<ArrayType>(array);
        }
    }
}
