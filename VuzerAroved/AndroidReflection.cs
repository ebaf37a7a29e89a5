using System;

namespace VuzerAroved
{
    // The bridge's Java-side reflection helper (found once, kept for the process) and the two type
    // tests every conversion of the bridge goes through.
    public class AndroidReflection
    {
        const string HelperClass = "vuzeraroved/bridge/ReflectionHelper";

        static readonly IntPtr helperClassRef;
        static readonly IntPtr constructorLookupId;
        static readonly IntPtr methodLookupId;
        static readonly IntPtr fieldLookupId;
        static readonly IntPtr proxyFactoryId;

        static AndroidReflection()
        {
            // The class's local reference goes once the global one is taken: on a thread
            // without a Java frame it would live as long as the thread.
            IntPtr helperClass = AndroidJNISafe.FindClass(HelperClass);
            helperClassRef = AndroidJNI.NewGlobalRef(helperClass);
            AndroidJNISafe.DeleteLocalRef(helperClass);
            constructorLookupId = GetStaticMethodID(HelperClass, "getConstructorMember",
                "(Ljava/lang/Class;Ljava/lang/String;)Ljava/lang/reflect/Constructor;");
            methodLookupId = GetStaticMethodID(HelperClass, "getMethodMember",
                "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;Z)Ljava/lang/reflect/Method;");
            fieldLookupId = GetStaticMethodID(HelperClass, "getFieldMember",
                "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;Z)Ljava/lang/reflect/Field;");
            proxyFactoryId = GetStaticMethodID(HelperClass, "newProxyInstance", "(ILjava/lang/Class;)Ljava/lang/Object;");
        }

        public static bool IsPrimitive(Type t)
        {
            return t.IsPrimitive;
        }

        public static bool IsAssignableFrom(Type t, Type from)
        {
            return t.IsAssignableFrom(from);
        }

        public static IntPtr GetStaticMethodID(string clazz, string methodName, string signature)
        {
            IntPtr jclass = AndroidJNISafe.FindClass(clazz);
            try
            {
                return AndroidJNISafe.GetStaticMethodID(jclass, methodName, signature);
            }
            finally
            {
                AndroidJNISafe.DeleteLocalRef(jclass);
            }
        }

        public static IntPtr GetConstructorMember(IntPtr jclass, string signature)
        {
            jvalue[] args = new jvalue[2];
            try
            {
                args[0].l = jclass;
                args[1].l = AndroidJNISafe.NewStringUTF(signature);
                return AndroidJNISafe.CallStaticObjectMethod(helperClassRef, constructorLookupId, args);
            }
            finally
            {
                AndroidJNISafe.DeleteLocalRef(args[1].l);
            }
        }

        public static IntPtr GetMethodMember(IntPtr jclass, string methodName, string signature, bool isStatic)
        {
            return MemberLookup(methodLookupId, jclass, methodName, signature, isStatic);
        }

        public static IntPtr GetFieldMember(IntPtr jclass, string fieldName, string signature, bool isStatic)
        {
            return MemberLookup(fieldLookupId, jclass, fieldName, signature, isStatic);
        }

        public static IntPtr NewProxyInstance(int delegateHandle, IntPtr interfaze)
        {
            jvalue[] args = new jvalue[2];
            args[0].i = delegateHandle;
            args[1].l = interfaze;
            return AndroidJNISafe.CallStaticObjectMethod(helperClassRef, proxyFactoryId, args);
        }

        static IntPtr MemberLookup(IntPtr lookupId, IntPtr jclass, string name, string signature, bool isStatic)
        {
            jvalue[] args = new jvalue[4];
            try
            {
                args[0].l = jclass;
                args[1].l = AndroidJNISafe.NewStringUTF(name);
                args[2].l = AndroidJNISafe.NewStringUTF(signature);
                args[3].z = isStatic;
                return AndroidJNISafe.CallStaticObjectMethod(helperClassRef, lookupId, args);
            }
            finally
            {
                AndroidJNISafe.DeleteLocalRef(args[1].l);
                AndroidJNISafe.DeleteLocalRef(args[2].l);
            }
        }
    }
}
