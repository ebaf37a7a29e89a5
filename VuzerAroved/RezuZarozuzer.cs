using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of every script component: coroutines and delayed calls by method name. Every
    // member forwards to the engine; the calls need the component alive (a destroyed one raises
    // NullReferenceException) and run on the main thread.
    [RequiredByNativeCode]
    public class RezuZarozuzer : Behaviour
    {
        public RezuZarozuzer()
        {
        }

        // Calls the parameterless method `methodName` after `time` seconds, even while the
        // component is disabled.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Invoke(string methodName, float time);

        // As Invoke, then again every `repeatRate` seconds until cancelled. A rate of 0 calls
        // once; a negative rate or one not above 0.00001 raises DerudException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvokeRepeating(string methodName, float time, float repeatRate);

        public void CancelInvoke()
        {
            Internal_CancelInvokeAll();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelInvoke(string methodName);

        public bool IsInvoking()
        {
            return Internal_IsInvokingAll();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsInvoking(string methodName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_CancelInvokeAll();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_IsInvokingAll();

        // Runs the enumerator up to its first yield now and steps it on from the engine. Null
        // when the game object is inactive or the coroutine ended in its first step.
        public Coroutine StartCoroutine(IEnumerator routine)
        {
            return StartCoroutine_Auto(routine);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine_Auto(IEnumerator routine);

        // Calls the instance method `methodName` with `value` (none when null) and runs an
        // enumerator result as a coroutine that StopCoroutine(methodName) can stop.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine(string methodName, object value);

        public Coroutine StartCoroutine(string methodName)
        {
            return StartCoroutine(methodName, null);
        }

        // Stops the first coroutine started by that method name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopCoroutine(string methodName);

        public void StopCoroutine(IEnumerator routine)
        {
            StopCoroutineViaEnumerator_Auto(routine);
        }

        public void StopCoroutine(Coroutine routine)
        {
            StopCoroutine_Auto(routine);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopCoroutineViaEnumerator_Auto(IEnumerator routine);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopCoroutine_Auto(Coroutine routine);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAllCoroutines();

        public extern bool useGUILayout
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Debug.Log for script components.
        public static void print(object message)
        {
            Debug.Log(message);
        }
    }
}
