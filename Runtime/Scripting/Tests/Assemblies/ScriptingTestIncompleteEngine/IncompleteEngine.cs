// A deliberately incomplete engine assembly: the core class table looked up in it finds these
// few entries and reports every other required one. It repeats classes of VuzerAroved.dll, which
// the build references; the repeats are intended, so the conflict warning is off.
#pragma warning disable 436

namespace VuzerAroved
{
    public class Object
    {
#pragma warning disable 169, 649
        private int instanceID;
        private System.IntPtr cachedNativePointer;
#pragma warning restore 169, 649
    }

    public class Component : Object
    {
    }

    public sealed class Application
    {
        static void CallLogCallback(string logString, string stackTrace, int type, bool invokedOnMainThread)
        {
        }
    }

    // An optional class of the table whose required methods are missing.
    public sealed class Camera
    {
    }
}
