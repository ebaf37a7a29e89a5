using System;
using System.Text;

namespace VuzerAroved
{
    // A Java object held by two JNI global references, its own and its class's, released once by
    // Dispose or, failing that, by the finalizer (on the runtime's finalizer thread). Every call
    // looks its class and member up again: nothing is cached but the java.lang.Class wrapper.
    public class AndroidJavaObject : IDisposable
    {
        internal const string NullObjectMessage = "AndroidJavaObject: no Java object (the reference is zero)";
        internal const string NullClassMessage = "AndroidJavaClass: no Java class (the reference is zero)";
        const string JavaLangClassName = "java/lang/Class";

        // Nothing sets it: the trace is for a debugger to switch on.
        static bool debugPrints = false;
        static AndroidJavaClass javaLangClassCache;

        private bool disposed;
        internal IntPtr objectRef;
        internal IntPtr classRef;

        public AndroidJavaObject(string className, params object[] args) : this()
        {
            _AndroidJavaObject(className, args);
        }

        public AndroidJavaObject(IntPtr jobject) : this()
        {
            if (jobject == IntPtr.Zero)
                throw new Exception(NullObjectMessage);
            IntPtr jclass = AndroidJNISafe.GetObjectClass(jobject);
            objectRef = AndroidJNI.NewGlobalRef(jobject);
            classRef = AndroidJNI.NewGlobalRef(jclass);
            AndroidJNISafe.DeleteLocalRef(jclass);
        }

        internal AndroidJavaObject()
        {
        }

        ~AndroidJavaObject()
        {
            Dispose(true);
        }

        public void Dispose()
        {
            _Dispose();
        }

        public void Call(string methodName, params object[] args)
        {
            _Call(methodName, args);
        }

        public void CallStatic(string methodName, params object[] args)
        {
            _CallStatic(methodName, args);
        }

        public FieldType Get<FieldType>(string fieldName)
        {
            return _Get<FieldType>(fieldName);
        }

        public void Set<FieldType>(string fieldName, FieldType val)
        {
            _Set<FieldType>(fieldName, val);
        }

        public FieldType GetStatic<FieldType>(string fieldName)
        {
            return _GetStatic<FieldType>(fieldName);
        }

        public void SetStatic<FieldType>(string fieldName, FieldType val)
        {
            _SetStatic<FieldType>(fieldName, val);
        }

        public IntPtr GetRawObject()
        {
            return _GetRawObject();
        }

        public IntPtr GetRawClass()
        {
            return _GetRawClass();
        }

        public ReturnType Call<ReturnType>(string methodName, params object[] args)
        {
            return _Call<ReturnType>(methodName, args);
        }

        public ReturnType CallStatic<ReturnType>(string methodName, params object[] args)
        {
            return _CallStatic<ReturnType>(methodName, args);
        }

        protected static void DebugPrint(string msg)
        {
            if (debugPrints)
                Debug.Log(msg);
        }

        protected static void DebugPrint(string call, string methodName, string signature, object[] args)
        {
            if (!debugPrints)
                return;
            StringBuilder line = new StringBuilder();
            foreach (object arg in args)
                line.Append(", ").Append(arg == null ? "<null>" : arg.GetType().ToString());
            Debug.Log(call + "(\"" + methodName + "\"" + line + ") = " + signature);
        }

        private void _AndroidJavaObject(string className, params object[] args)
        {
            DebugPrint("Creating AndroidJavaObject from " + className);
            if (args == null)
                args = new object[] { null };
            using (AndroidJavaObject temp = FindClass(className))
            {
                classRef = AndroidJNI.NewGlobalRef(temp.GetRawObject());
                jvalue[] jniArgs = AndroidJNIHelper.CreateJNIArgArray(args);
                try
                {
                    IntPtr constructorID = AndroidJNIHelper.GetConstructorID(classRef, args);
                    IntPtr jobject = AndroidJNISafe.NewObject(classRef, constructorID, jniArgs);
                    objectRef = AndroidJNI.NewGlobalRef(jobject);
                    AndroidJNISafe.DeleteLocalRef(jobject);
                }
                finally
                {
                    AndroidJNIHelper.DeleteJNIArgArray(args, jniArgs);
                }
            }
        }

        protected virtual void Dispose(bool disposing)
        {
            if (disposed)
                return;
            disposed = true;
            AndroidJNISafe.DeleteGlobalRef(objectRef);
            AndroidJNISafe.DeleteGlobalRef(classRef);
        }

        protected void _Dispose()
        {
            Dispose(true);
            GC.SuppressFinalize(this);
        }

        protected void _Call(string methodName, params object[] args)
        {
            if (args == null)
                args = new object[] { null };
            IntPtr methodID = AndroidJNIHelper.GetMethodID(classRef, methodName, args, false);
            jvalue[] jniArgs = AndroidJNIHelper.CreateJNIArgArray(args);
            try
            {
                AndroidJNISafe.CallVoidMethod(objectRef, methodID, jniArgs);
            }
            finally
            {
                AndroidJNIHelper.DeleteJNIArgArray(args, jniArgs);
            }
        }

        protected void _CallStatic(string methodName, params object[] args)
        {
            if (args == null)
                args = new object[] { null };
            IntPtr methodID = AndroidJNIHelper.GetMethodID(classRef, methodName, args, true);
            jvalue[] jniArgs = AndroidJNIHelper.CreateJNIArgArray(args);
            try
            {
                AndroidJNISafe.CallStaticVoidMethod(classRef, methodID, jniArgs);
            }
            finally
            {
                AndroidJNIHelper.DeleteJNIArgArray(args, jniArgs);
            }
        }

        protected ReturnType _Call<ReturnType>(string methodName, params object[] args)
        {
            return CallOf<ReturnType>(false, methodName, args);
        }

        protected ReturnType _CallStatic<ReturnType>(string methodName, params object[] args)
        {
            return CallOf<ReturnType>(true, methodName, args);
        }

        protected FieldType _Get<FieldType>(string fieldName)
        {
            IntPtr fieldID = AndroidJNIHelper.GetFieldID<FieldType>(classRef, fieldName, false);
            return JavaTyped.Read<FieldType>(false, objectRef, fieldID);
        }

        protected void _Set<FieldType>(string fieldName, FieldType val)
        {
            IntPtr fieldID = AndroidJNIHelper.GetFieldID<FieldType>(classRef, fieldName, false);
            JavaTyped.Write<FieldType>(false, objectRef, fieldID, val);
        }

        protected FieldType _GetStatic<FieldType>(string fieldName)
        {
            IntPtr fieldID = AndroidJNIHelper.GetFieldID<FieldType>(classRef, fieldName, true);
            return JavaTyped.Read<FieldType>(true, classRef, fieldID);
        }

        protected void _SetStatic<FieldType>(string fieldName, FieldType val)
        {
            IntPtr fieldID = AndroidJNIHelper.GetFieldID<FieldType>(classRef, fieldName, true);
            JavaTyped.Write<FieldType>(true, classRef, fieldID, val);
        }

        protected IntPtr _GetRawObject()
        {
            return objectRef;
        }

        protected IntPtr _GetRawClass()
        {
            return classRef;
        }

        internal static AndroidJavaObject AndroidJavaObjectDeleteLocalRef(IntPtr jobject)
        {
            try
            {
                return new AndroidJavaObject(jobject);
            }
            finally
            {
                AndroidJNISafe.DeleteLocalRef(jobject);
            }
        }

        internal static AndroidJavaClass AndroidJavaClassDeleteLocalRef(IntPtr jclass)
        {
            try
            {
                return new AndroidJavaClass(jclass);
            }
            finally
            {
                AndroidJNISafe.DeleteLocalRef(jclass);
            }
        }

        protected static AndroidJavaObject FindClass(string name)
        {
            return JavaLangClass.CallStatic<AndroidJavaObject>("forName", name.Replace('/', '.'));
        }

        protected static AndroidJavaClass JavaLangClass
        {
            get
            {
                if (javaLangClassCache == null)
                    javaLangClassCache = AndroidJavaClassDeleteLocalRef(AndroidJNISafe.FindClass(JavaLangClassName));
                return javaLangClassCache;
            }
        }

        ReturnType CallOf<ReturnType>(bool isStatic, string methodName, object[] args)
        {
            if (args == null)
                args = new object[] { null };
            IntPtr methodID = AndroidJNIHelper.GetMethodID<ReturnType>(classRef, methodName, args, isStatic);
            jvalue[] jniArgs = AndroidJNIHelper.CreateJNIArgArray(args);
            try
            {
                return JavaTyped.Call<ReturnType>(isStatic, isStatic ? classRef : objectRef, methodID, jniArgs);
            }
            finally
            {
                AndroidJNIHelper.DeleteJNIArgArray(args, jniArgs);
            }
        }
    }
}
