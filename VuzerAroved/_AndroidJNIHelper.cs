using System;
using System.Runtime.CompilerServices;
using System.Text;

namespace VuzerAroved
{
    // The bridge's conversions: JNI signatures of script values and types, argument packing,
    // boxing between script values and Java objects, array copies both ways, member-id lookups
    // (Java reflection first, JNI's own lookup as fallback) and the entries of Java proxies.
    [RequiredByNativeCode]
    public sealed class _AndroidJNIHelper
    {
        const string ObjectSignature = "Ljava/lang/Object;";
        const string StringSignature = "Ljava/lang/String;";
        const string RunnableSignature = "Ljava/lang/Runnable;";
        const string ClassSignature = "Ljava/lang/Class;";
        const string VoidResult = ")V";
        const string ConstructorName = "<init>";
        const string ArgumentTypePrefix = "Java argument: unsupported type '";
        const string ArrayArgumentPrefix = "Java array argument: unsupported element type '";
        const string ArrayResultPrefix = "Java array result: unsupported element type '";

        // Java class and method names, dotted as java.lang.Class.getName() reports them.
        const string JavaInteger = "java.lang.Integer";
        const string JavaBoolean = "java.lang.Boolean";
        const string JavaByte = "java.lang.Byte";
        const string JavaShort = "java.lang.Short";
        const string JavaLong = "java.lang.Long";
        const string JavaFloat = "java.lang.Float";
        const string JavaDouble = "java.lang.Double";
        const string JavaCharacter = "java.lang.Character";
        const string JavaString = "java.lang.String";
        const string JavaClass = "java.lang.Class";
        const string JavaObject = "java.lang.Object";
        const string JavaArrayHelper = "java.lang.reflect.Array";
        const string GetClassMethod = "getClass";
        const string GetNameMethod = "getName";
        const string TextMethod = "toString";

        // ---- Signatures ------------------------------------------------------------------------

        public static string GetSignature(object obj)
        {
            if (obj == null)
                return ObjectSignature;
            Type type = obj is Type ? (Type)obj : obj.GetType();
            if (AndroidReflection.IsPrimitive(type))
            {
                if (type == typeof(int)) return "I";
                if (type == typeof(bool)) return "Z";
                if (type == typeof(byte)) return "B";
                if (type == typeof(short)) return "S";
                if (type == typeof(long)) return "J";
                if (type == typeof(float)) return "F";
                if (type == typeof(double)) return "D";
                if (type == typeof(char)) return "C";
                return "";
            }
            if (type == typeof(string))
                return StringSignature;
            if (obj is AndroidJavaProxy)
            {
                // The wrapper exists only for the name call: disposed at once, it holds no
                // global reference until some later finalization.
                using (AndroidJavaObject javaInterface = new AndroidJavaObject(((AndroidJavaProxy)obj).interfaceClass.GetRawClass()))
                    return "L" + javaInterface.Call<string>(GetNameMethod) + ";";
            }
            if (type == typeof(AndroidJavaRunnable))
                return RunnableSignature;
            if (type == typeof(AndroidJavaClass))
                return ClassSignature;
            if (type == typeof(AndroidJavaObject))
            {
                if (obj == (object)type)
                    return ObjectSignature;
                using (AndroidJavaObject javaClass = ((AndroidJavaObject)obj).Call<AndroidJavaObject>(GetClassMethod))
                    return "L" + javaClass.Call<string>(GetNameMethod) + ";";
            }
            // System.Array itself is no array type: it has no rank and no element to name.
            if (type != typeof(Array) && AndroidReflection.IsAssignableFrom(typeof(Array), type))
            {
                if (type.GetArrayRank() != 1)
                    throw new Exception("JNI signatures: arrays of more than one dimension are not supported");
                return "[" + GetSignature(type.GetElementType());
            }
            throw new Exception("JNI signatures: no signature for type '" + type + "' (value '" + obj + "'): " +
                                (obj == (object)type ? "the type itself" : "a value of it"));
        }

        public static string GetSignature(object[] args)
        {
            StringBuilder signature = new StringBuilder();
            signature.Append('(');
            foreach (object arg in args)
                signature.Append(GetSignature(arg));
            signature.Append(VoidResult);
            return signature.ToString();
        }

        public static string GetSignature<ReturnType>(object[] args)
        {
            StringBuilder signature = new StringBuilder();
            signature.Append('(');
            foreach (object arg in args)
                signature.Append(GetSignature(arg));
            signature.Append(')');
            signature.Append(GetSignature(typeof(ReturnType)));
            return signature.ToString();
        }

        // ---- Argument packing ------------------------------------------------------------------

        public static jvalue[] CreateJNIArgArray(object[] args)
        {
            jvalue[] jniArgs = new jvalue[args.GetLength(0)];
            int filled = 0;
            try
            {
                for (; filled < args.Length; ++filled)
                    jniArgs[filled] = Pack(args[filled]);
            }
            catch
            {
                // A bad argument stops the packing: what the earlier cells made is released, not
                // left to the thread's lifetime.
                for (int i = 0; i < filled; ++i)
                    ReleaseCell(args[i], jniArgs[i]);
                throw;
            }
            return jniArgs;
        }

        static jvalue Pack(object obj)
        {
            jvalue cell = new jvalue();
            if (obj == null)
            {
                cell.l = IntPtr.Zero;
                return cell;
            }
            Type type = obj.GetType();
            if (AndroidReflection.IsPrimitive(type))
            {
                if (obj is int) cell.i = (int)obj;
                else if (obj is bool) cell.z = (bool)obj;
                else if (obj is byte) cell.b = unchecked((sbyte)(byte)obj);
                else if (obj is short) cell.s = (short)obj;
                else if (obj is long) cell.j = (long)obj;
                else if (obj is float) cell.f = (float)obj;
                else if (obj is double) cell.d = (double)obj;
                else if (obj is char) cell.c = (char)obj;
                return cell;
            }
            if (type == typeof(string))
                cell.l = AndroidJNISafe.NewStringUTF((string)obj);
            else if (obj is AndroidJavaClass)
                cell.l = ((AndroidJavaClass)obj).classRef;
            else if (obj is AndroidJavaObject)
                cell.l = ((AndroidJavaObject)obj).objectRef;
            else if (obj is Array)
                cell.l = ConvertToJNIArray((Array)obj);
            else if (obj is AndroidJavaProxy)
                cell.l = AndroidJNIHelper.CreateJavaProxy((AndroidJavaProxy)obj);
            else if (type == typeof(AndroidJavaRunnable))
                cell.l = CreateJavaRunnable((AndroidJavaRunnable)obj);
            else
                throw new Exception(ArgumentTypePrefix + type + JavaTyped.Closing);
            return cell;
        }

        // The cells whose reference the packing made: strings, runnables, proxies and arrays.
        // Wrappers keep owning theirs.
        static bool PackingMadeReference(object obj)
        {
            if (obj == null)
                return false;
            Type type = obj.GetType();
            return type == typeof(string) || type == typeof(AndroidJavaRunnable) || obj is AndroidJavaProxy || obj is Array;
        }

        static void ReleaseCell(object obj, jvalue cell)
        {
            if (PackingMadeReference(obj))
                AndroidJNISafe.DeleteLocalRef(cell.l);
        }

        // Only the cells with something to release are read: a packed array that is null or
        // shorter than the arguments is an error only where such a cell is missing.
        public static void DeleteJNIArgArray(object[] args, jvalue[] jniArgs)
        {
            for (int i = 0; i < args.Length; ++i)
            {
                if (PackingMadeReference(args[i]))
                    AndroidJNISafe.DeleteLocalRef(jniArgs[i].l);
            }
        }

        // ---- Script arrays to Java arrays ------------------------------------------------------

        public static IntPtr ConvertToJNIArray(Array array)
        {
            Type type = array.GetType().GetElementType();
            if (AndroidReflection.IsPrimitive(type))
            {
                if (type == typeof(int)) return AndroidJNISafe.ToIntArray((int[])array);
                if (type == typeof(bool)) return AndroidJNISafe.ToBooleanArray((bool[])array);
                if (type == typeof(byte)) return AndroidJNISafe.ToByteArray((byte[])array);
                if (type == typeof(short)) return AndroidJNISafe.ToShortArray((short[])array);
                if (type == typeof(long)) return AndroidJNISafe.ToLongArray((long[])array);
                if (type == typeof(float)) return AndroidJNISafe.ToFloatArray((float[])array);
                if (type == typeof(double)) return AndroidJNISafe.ToDoubleArray((double[])array);
                if (type == typeof(char)) return AndroidJNISafe.ToCharArray((char[])array);
                return IntPtr.Zero;
            }
            if (type == typeof(string))
            {
                string[] strings = (string[])array;
                int length = array.GetLength(0);
                IntPtr stringClass = AndroidJNISafe.FindClass("java/lang/String");
                try
                {
                    IntPtr result = AndroidJNI.NewObjectArray(length, stringClass, IntPtr.Zero);
                    for (int i = 0; i < length; ++i)
                    {
                        IntPtr text = AndroidJNISafe.NewStringUTF(strings[i]);
                        AndroidJNI.SetObjectArrayElement(result, i, text);
                        AndroidJNISafe.DeleteLocalRef(text);
                    }
                    return result;
                }
                finally
                {
                    AndroidJNISafe.DeleteLocalRef(stringClass);
                }
            }
            if (type == typeof(AndroidJavaObject))
            {
                AndroidJavaObject[] objects = (AndroidJavaObject[])array;
                int length = array.GetLength(0);
                IntPtr[] references = new IntPtr[length];
                IntPtr fallbackClass = AndroidJNISafe.FindClass("java/lang/Object");
                try
                {
                    IntPtr elementClass = IntPtr.Zero;
                    for (int i = 0; i < length; ++i)
                    {
                        if (objects[i] == null)
                        {
                            references[i] = IntPtr.Zero;
                            continue;
                        }
                        references[i] = objects[i].objectRef;
                        IntPtr objectClass = objects[i].classRef;
                        if (elementClass != objectClass)
                            elementClass = elementClass == IntPtr.Zero ? objectClass : fallbackClass;
                    }
                    return AndroidJNISafe.ToObjectArray(references, elementClass);
                }
                finally
                {
                    AndroidJNISafe.DeleteLocalRef(fallbackClass);
                }
            }
            throw new Exception(ArrayArgumentPrefix + type + JavaTyped.Closing);
        }

        // ---- Java arrays to script arrays ------------------------------------------------------

        public static ArrayType ConvertFromJNIArray<ArrayType>(IntPtr array)
        {
            Type type = typeof(ArrayType).GetElementType();
            if (AndroidReflection.IsPrimitive(type))
            {
                if (type == typeof(int)) return (ArrayType)(object)AndroidJNISafe.FromIntArray(array);
                if (type == typeof(bool)) return (ArrayType)(object)AndroidJNISafe.FromBooleanArray(array);
                if (type == typeof(byte)) return (ArrayType)(object)AndroidJNISafe.FromByteArray(array);
                if (type == typeof(short)) return (ArrayType)(object)AndroidJNISafe.FromShortArray(array);
                if (type == typeof(long)) return (ArrayType)(object)AndroidJNISafe.FromLongArray(array);
                if (type == typeof(float)) return (ArrayType)(object)AndroidJNISafe.FromFloatArray(array);
                if (type == typeof(double)) return (ArrayType)(object)AndroidJNISafe.FromDoubleArray(array);
                if (type == typeof(char)) return (ArrayType)(object)AndroidJNISafe.FromCharArray(array);
                return default(ArrayType);
            }
            if (type == typeof(string))
            {
                int length = AndroidJNISafe.GetArrayLength(array);
                string[] strings = new string[length];
                for (int i = 0; i < length; ++i)
                {
                    IntPtr element = AndroidJNI.GetObjectArrayElement(array, i);
                    strings[i] = AndroidJNISafe.GetStringUTFChars(element);
                    AndroidJNISafe.DeleteLocalRef(element);
                }
                return (ArrayType)(object)strings;
            }
            if (type == typeof(AndroidJavaObject))
            {
                int length = AndroidJNISafe.GetArrayLength(array);
                AndroidJavaObject[] objects = new AndroidJavaObject[length];
                for (int i = 0; i < length; ++i)
                {
                    IntPtr element = AndroidJNI.GetObjectArrayElement(array, i);
                    try
                    {
                        objects[i] = new AndroidJavaObject(element);
                    }
                    finally
                    {
                        AndroidJNISafe.DeleteLocalRef(element);
                    }
                }
                return (ArrayType)(object)objects;
            }
            throw new Exception(ArrayResultPrefix + type + JavaTyped.Closing);
        }

        // ---- Boxing ----------------------------------------------------------------------------

        public static AndroidJavaObject Box(object obj)
        {
            if (obj == null)
                return null;
            Type type = obj.GetType();
            if (AndroidReflection.IsPrimitive(type))
            {
                if (obj is int) return new AndroidJavaObject(JavaInteger, obj);
                if (obj is bool) return new AndroidJavaObject(JavaBoolean, obj);
                if (obj is byte) return new AndroidJavaObject(JavaByte, obj);
                if (obj is short) return new AndroidJavaObject(JavaShort, obj);
                if (obj is long) return new AndroidJavaObject(JavaLong, obj);
                if (obj is float) return new AndroidJavaObject(JavaFloat, obj);
                if (obj is double) return new AndroidJavaObject(JavaDouble, obj);
                if (obj is char) return new AndroidJavaObject(JavaCharacter, obj);
                throw new Exception(ArgumentTypePrefix + type + JavaTyped.Closing);
            }
            if (type == typeof(string))
                return new AndroidJavaObject(JavaString, obj);
            if (obj is AndroidJavaClass)
                return new AndroidJavaObject(((AndroidJavaClass)obj).classRef);
            if (obj is AndroidJavaObject)
                return (AndroidJavaObject)obj;
            if (obj is Array)
                return AndroidJavaObject.AndroidJavaObjectDeleteLocalRef(ConvertToJNIArray((Array)obj));
            if (obj is AndroidJavaProxy)
                return AndroidJavaObject.AndroidJavaObjectDeleteLocalRef(AndroidJNIHelper.CreateJavaProxy((AndroidJavaProxy)obj));
            if (type == typeof(AndroidJavaRunnable))
                return AndroidJavaObject.AndroidJavaObjectDeleteLocalRef(CreateJavaRunnable((AndroidJavaRunnable)obj));
            throw new Exception(ArgumentTypePrefix + type + JavaTyped.Closing);
        }

        public static object Unbox(AndroidJavaObject obj)
        {
            if (obj == null)
                return null;
            AndroidJavaObject javaClass = obj.Call<AndroidJavaObject>(GetClassMethod);
            string name = javaClass.Call<string>(GetNameMethod);
            if (name == JavaInteger) return obj.Call<int>("intValue");
            if (name == JavaBoolean) return obj.Call<bool>("booleanValue");
            if (name == JavaByte) return obj.Call<byte>("byteValue");
            if (name == JavaShort) return obj.Call<short>("shortValue");
            if (name == JavaLong) return obj.Call<long>("longValue");
            if (name == JavaFloat) return obj.Call<float>("floatValue");
            if (name == JavaDouble) return obj.Call<double>("doubleValue");
            if (name == JavaCharacter) return obj.Call<char>("charValue");
            if (name == JavaString) return obj.Call<string>(TextMethod);
            if (name == JavaClass) return new AndroidJavaClass(obj.objectRef);
            if (javaClass.Call<bool>("isArray"))
                return UnboxArray(obj);
            return obj;
        }

        public static Array UnboxArray(AndroidJavaObject obj)
        {
            if (obj == null)
                return null;
            AndroidJavaClass arrayHelper = new AndroidJavaClass(JavaArrayHelper);
            AndroidJavaObject arrayClass = obj.Call<AndroidJavaObject>(GetClassMethod);
            AndroidJavaObject componentType = arrayClass.Call<AndroidJavaObject>("getComponentType");
            string name = componentType.Call<string>(GetNameMethod);
            int length = arrayHelper.CallStatic<int>("getLength", obj);
            Array array;
            if (componentType.Call<bool>("isPrimitive"))
            {
                // Java names a primitive component "int", "boolean", ...: its signature letter
                // never comes back from getName().
                Type element = PrimitiveOfJavaName(name);
                if (element == null)
                    throw new Exception(ArgumentTypePrefix + name + JavaTyped.Closing);
                array = Array.CreateInstance(element, length);
            }
            else if (name == JavaString)
                array = new string[length];
            else if (name == JavaClass)
                array = new AndroidJavaClass[length];
            else
                array = new AndroidJavaObject[length];
            for (int i = 0; i < length; ++i)
                array.SetValue(Unbox(arrayHelper.CallStatic<AndroidJavaObject>("get", obj, i)), i);
            return array;
        }

        static Type PrimitiveOfJavaName(string name)
        {
            switch (name)
            {
                case "int": return typeof(int);
                case "boolean": return typeof(bool);
                case "byte": return typeof(byte);
                case "short": return typeof(short);
                case "long": return typeof(long);
                case "float": return typeof(float);
                case "double": return typeof(double);
                case "char": return typeof(char);
                default: return null;
            }
        }

        // ---- Member lookup ---------------------------------------------------------------------

        public static IntPtr GetConstructorID(IntPtr jclass, object[] args)
        {
            return GetConstructorID(jclass, GetSignature(args));
        }

        public static IntPtr GetConstructorID(IntPtr jclass, string signature)
        {
            return MemberID(() => AndroidReflection.GetConstructorMember(jclass, signature), AndroidJNISafe.FromReflectedMethod,
                            () => AndroidJNISafe.GetMethodID(jclass, ConstructorName, signature));
        }

        // JNI's own lookup, after the helper missed. A JVM answers a miss with a NoSuchMethodError
        // or NoSuchFieldError rather than a bare zero: that counts as zero, so the caller gets the
        // helper's exception, which names what was looked for. Anything else the lookup raises
        // (a class that fails to initialise, say) is its own failure and goes to the caller.
        static IntPtr FallbackLookup(Func<IntPtr> lookup)
        {
            try
            {
                return lookup();
            }
            catch (AndroidJavaException e)
            {
                if (!IsMissingMember(e))
                    throw;
                return IntPtr.Zero;
            }
        }

        static bool IsMissingMember(AndroidJavaException e)
        {
            string text = e.Message ?? "";
            return text.StartsWith("java.lang.NoSuchMethodError", StringComparison.Ordinal) ||
                   text.StartsWith("java.lang.NoSuchFieldError", StringComparison.Ordinal);
        }

        // The lookup with fallback: the helper's reflected member turned into an id; when the helper
        // raises, JNI's own lookup, and when that finds nothing either, the helper's exception. The
        // reflected member's local reference is released on every path.
        static IntPtr MemberID(Func<IntPtr> helperLookup, Func<IntPtr, IntPtr> fromReflected, Func<IntPtr> jniLookup)
        {
            IntPtr member = IntPtr.Zero;
            try
            {
                member = helperLookup();
                return fromReflected(member);
            }
            catch (Exception)
            {
                IntPtr id = FallbackLookup(jniLookup);
                if (id != IntPtr.Zero)
                    return id;
                // Rethrown as caught: its trace still shows where the helper's lookup failed.
                throw;
            }
            finally
            {
                AndroidJNISafe.DeleteLocalRef(member);
            }
        }

        public static IntPtr GetMethodID(IntPtr jclass, string methodName, object[] args, bool isStatic)
        {
            return GetMethodID(jclass, methodName, GetSignature(args), isStatic);
        }

        public static IntPtr GetMethodID(IntPtr jclass, string methodName, string signature, bool isStatic)
        {
            return MemberID(() => AndroidReflection.GetMethodMember(jclass, methodName, signature, isStatic),
                            AndroidJNISafe.FromReflectedMethod,
                            () => isStatic ? AndroidJNISafe.GetStaticMethodID(jclass, methodName, signature)
                                           : AndroidJNISafe.GetMethodID(jclass, methodName, signature));
        }

        public static IntPtr GetMethodID<ReturnType>(IntPtr jclass, string methodName, object[] args, bool isStatic)
        {
            return AndroidJNIHelper.GetMethodID(jclass, methodName, GetSignature<ReturnType>(args), isStatic);
        }

        public static IntPtr GetFieldID(IntPtr jclass, string fieldName, string signature, bool isStatic)
        {
            return MemberID(() => AndroidReflection.GetFieldMember(jclass, fieldName, signature, isStatic),
                            AndroidJNISafe.FromReflectedField,
                            () => isStatic ? AndroidJNISafe.GetStaticFieldID(jclass, fieldName, signature)
                                           : AndroidJNISafe.GetFieldID(jclass, fieldName, signature));
        }

        public static IntPtr GetFieldID<FieldType>(IntPtr jclass, string fieldName, bool isStatic)
        {
            return AndroidJNIHelper.GetFieldID(jclass, fieldName, GetSignature(typeof(FieldType)), isStatic);
        }

        // ---- Proxies ---------------------------------------------------------------------------

        // Called by the native side of AndroidJNIHelper.CreateJavaProxy with the proxy's GC handle.
        [RequiredByNativeCode]
        public static IntPtr CreateJavaProxy(int delegateHandle, AndroidJavaProxy proxy)
        {
            return AndroidReflection.NewProxyInstance(delegateHandle, proxy.interfaceClass.classRef);
        }

        public static IntPtr CreateJavaRunnable(AndroidJavaRunnable jrunnable)
        {
            return AndroidJNIHelper.CreateJavaProxy(new AndroidJavaRunnableProxy(jrunnable));
        }

        // Called by the native side when Java calls a method on a proxy, on the calling Java
        // thread; the result is a new local reference of that thread, or zero.
        [RequiredByNativeCode]
        public static IntPtr InvokeJavaProxyMethod(AndroidJavaProxy proxy, IntPtr jmethodName, IntPtr jargs)
        {
            int length = jargs == IntPtr.Zero ? 0 : AndroidJNISafe.GetArrayLength(jargs);
            AndroidJavaObject[] args = new AndroidJavaObject[length];
            for (int i = 0; i < length; ++i)
            {
                IntPtr element = AndroidJNISafe.GetObjectArrayElement(jargs, i);
                args[i] = element == IntPtr.Zero ? null : new AndroidJavaObject(element);
            }
            string methodName = AndroidJNI.GetStringUTFChars(jmethodName);
            AndroidJavaObject result = proxy.Invoke(methodName, args);
            if (result == null)
                return IntPtr.Zero;
            try
            {
                return AndroidJNI.NewLocalRef(result.objectRef);
            }
            finally
            {
                result.Dispose();
            }
        }
    }
}
