using System;
using System.Collections;
using System.Reflection;
using VuzerAroved;

namespace DerudTests.Components
{
    public class CoroutineProbe : RezuZarozuzer
    {
        public Coroutine shared;
        public bool flag;

        public IEnumerator YieldNull() { Engine.Log("n0"); yield return null; Engine.Log("n1"); yield return null; Engine.Log("n2"); }
        public IEnumerator Seconds(float seconds) { Engine.Log("w0"); yield return new WaitForSeconds(seconds); Engine.Log("w1"); }
        public IEnumerator Fixed() { Engine.Log("f0"); yield return new WaitForFixedUpdate(); Engine.Log("f1"); }
        public IEnumerator EndOfFrame() { Engine.Log("e0"); yield return new WaitForEndOfFrame(); Engine.Log("e1"); }
        public IEnumerator Inner() { Engine.Log("i0"); yield return null; Engine.Log("i1"); }
        public IEnumerator Nested() { Engine.Log("p0"); yield return Inner(); Engine.Log("p1"); }
        public IEnumerator AwaitsCoroutine() { Engine.Log("o0"); yield return Engine.StartCoroutine(this, Inner()); Engine.Log("o1"); }
        public IEnumerator AwaitsShared() { Engine.Log("a0"); yield return shared; Engine.Log("a1"); }
        public IEnumerator Until() { Engine.Log("u0"); yield return new WaitUntil(() => flag); Engine.Log("u1"); }
        public IEnumerator Custom() { Engine.Log("c0"); yield return new Countdown(2); Engine.Log("c1"); }
        public IEnumerator NoYield() { Engine.Log("x"); yield break; }
        public IEnumerator Throws() { Engine.Log("t0"); yield return null; throw new InvalidOperationException("coroutine failed"); }
        public IEnumerator Forever() { while (true) { Engine.Log("tick"); yield return null; } }
        public IEnumerator WithArgument(int count) { Engine.Log("count " + count); yield return null; }
        public IEnumerator TakesString(string text) { Engine.Log("text " + text); yield return null; }
        public void NotACoroutine(int value) { Engine.Log("plain " + value); }

        public Coroutine StartFromScript(string which)
        {
            switch (which)
            {
                case "AwaitsCoroutine": return Engine.StartCoroutine(this, AwaitsCoroutine());
                case "Nested": return Engine.StartCoroutine(this, Nested());
                case "Inner": return Engine.StartCoroutine(this, Inner());
                case "NoYield": return Engine.StartCoroutine(this, NoYield());
                case "Until": return Engine.StartCoroutine(this, Until());
                case "Custom": return Engine.StartCoroutine(this, Custom());
                case "Forever": return Engine.StartCoroutine(this, Forever());
                default: return null;
            }
        }

        public Coroutine StartSharedAndTwoWaiters()
        {
            shared = Engine.StartCoroutine(this, Inner());
            Engine.StartCoroutine(this, AwaitsShared());
            return Engine.StartCoroutine(this, AwaitsShared());
        }

        public IEnumerator foreverEnumerator;
        public void StartForeverTwice()
        {
            foreverEnumerator = Forever();
            Engine.StartCoroutine(this, foreverEnumerator);
            Engine.StartCoroutineByName(this, "YieldNull", null);
        }
        public void StopForeverByEnumerator() { Engine.StopCoroutineEnumerator(this, foreverEnumerator); }

        public IEnumerator AwaitsOperation(AsyncOperation operation) { Engine.Log("q0"); yield return operation; Engine.Log("q1"); }
        public IEnumerator AwaitsOperationAt(string address) { return AwaitsOperation(MakeOperation(address)); }

        // A script object over the test's native operation (its address in decimal). The test owns
        // the operation, so this object must not release it when finalised.
        static AsyncOperation MakeOperation(string address)
        {
            AsyncOperation operation = new AsyncOperation();
            GC.SuppressFinalize(operation);
            FieldInfo field = typeof(AsyncOperation).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);
            field.SetValue(operation, new IntPtr(long.Parse(address)));
            return operation;
        }
    }

    // A wait written by script code: keeps waiting for `steps` steps.
    public class Countdown : CustomYieldInstruction
    {
        int m_Steps;
        public Countdown(int steps) { m_Steps = steps; }
        public override bool keepWaiting { get { Engine.Log("k" + m_Steps); return m_Steps-- > 0; } }
    }

    public class InvokeProbe : RezuZarozuzer
    {
        void Ping() { Engine.Log("ping"); }
        void Pong() { Engine.Log("pong"); }

        public void Schedule(string name, float delay, float rate)
        {
            try
            {
                Engine.InvokeRepeating(this, name, delay, rate);
            }
            catch (DerudException e)
            {
                Engine.Log("refused: " + e.Message);
            }
        }
    }

    // A script object whose finaliser releases a native coroutine record on the runtime's
    // finaliser thread, the way the engine's Coroutine does.
    public class RecordReleaser
    {
        IntPtr m_Record;
        public RecordReleaser(IntPtr record) { m_Record = record; }
        ~RecordReleaser() { Engine.ReleaseCoroutine(m_Record); }

        public static void MakeGarbage(long record)
        {
            new RecordReleaser(new IntPtr(record));
        }

        public static void CollectNow()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
