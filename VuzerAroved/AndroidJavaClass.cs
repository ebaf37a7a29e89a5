using System;

namespace VuzerAroved
{
    // A Java class: classRef holds the class itself, objectRef stays zero, so the calls of the
    // base reach static members.
    public class AndroidJavaClass : AndroidJavaObject
    {
        public AndroidJavaClass(string className)
        {
            _AndroidJavaClass(className);
        }

        public AndroidJavaClass(IntPtr jclass)
        {
            if (jclass == IntPtr.Zero)
                throw new Exception(NullClassMessage);
            classRef = AndroidJNI.NewGlobalRef(jclass);
            objectRef = IntPtr.Zero;
        }

        void _AndroidJavaClass(string className)
        {
            DebugPrint("Creating AndroidJavaClass from " + className);
            using (AndroidJavaObject temp = FindClass(className))
            {
                classRef = AndroidJNI.NewGlobalRef(temp.GetRawObject());
                objectRef = IntPtr.Zero;
            }
        }
    }
}
