using System;
using System.Collections;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTests.Components
{
    // What the scripts of this assembly ask of the engine, as internal calls with test-only
    // names (ScriptComponentTestSupport.cpp registers their native bodies).
    public static class Engine
    {
        // Appends a line to the journal the native test reads.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Log(string line);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Coroutine StartCoroutine(RezuZarozuzer self, IEnumerator routine);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Coroutine StartCoroutineByName(RezuZarozuzer self, string name, object argument);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopCoroutineByName(RezuZarozuzer self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopCoroutineEnumerator(RezuZarozuzer self, IEnumerator routine);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopCoroutineObject(RezuZarozuzer self, Coroutine routine);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopAllCoroutines(RezuZarozuzer self);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InvokeRepeating(RezuZarozuzer self, string name, float delay, float rate);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelInvoke(RezuZarozuzer self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelAllInvokes(RezuZarozuzer self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsInvoking(RezuZarozuzer self, string name);

        // Object.Destroy with no delay (disable now, destroy at the next delayed-call pass) and
        // Object.DestroyImmediate.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Destroy(VuzerAroved.Object target);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyImmediate(VuzerAroved.Object target);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetEnabled(Behaviour target, bool enabled);
        // Releases a coroutine record the way the script Coroutine's finaliser does.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ReleaseCoroutine(IntPtr record);

        public static void Invoke(RezuZarozuzer self, string name, float delay)
        {
            InvokeRepeating(self, name, delay, 0.0f);
        }
    }
}
