using System;
using System.Collections;
using VuzerAroved;

namespace DerudTests.ScriptComponents
{
    // Logs its life and per-frame calls into the journal ("U" Update, "L" LateUpdate, "F"
    // FixedUpdate, each with the frame number).
    public class LifeProbe : RezuZarozuzer
    {
        void OnEnable() { Journal.Log("enable"); }
        void OnDisable() { Journal.Log("disable"); }
        void Update() { Journal.Log("U" + Journal.Frame); }
        void LateUpdate() { Journal.Log("L" + Journal.Frame); }
        void FixedUpdate() { Journal.Log("F" + Journal.Frame); }
    }

    // Coroutines of every yield kind; each logs with the frame number where it is.
    public class CoroutineProbe : LifeProbe
    {
        public bool flag;
        public Coroutine shared;

        static void Mark(string what) { Journal.Log(what + Journal.Frame); }

        public IEnumerator YieldNull() { Mark("n"); yield return null; Mark("n"); yield return null; Mark("n"); }
        public IEnumerator Seconds(float seconds) { Mark("w"); yield return new WaitForSeconds(seconds); Mark("w"); }
        public IEnumerator Fixed() { Mark("f"); yield return new WaitForFixedUpdate(); Mark("f"); }
        public IEnumerator EndOfFrame() { Mark("e"); yield return new WaitForEndOfFrame(); Mark("e"); }
        public IEnumerator Inner() { Mark("i"); yield return null; Mark("i"); }
        public IEnumerator Nested() { Mark("p"); yield return Inner(); Mark("p"); }
        public IEnumerator AwaitsCoroutine() { Mark("o"); yield return StartCoroutine(Inner()); Mark("o"); }
        public IEnumerator AwaitsShared() { Mark("a"); yield return shared; Mark("a"); }
        public IEnumerator Until() { Mark("u"); yield return new WaitUntil(() => flag); Mark("u"); }
        public IEnumerator While() { Mark("h"); yield return new WaitWhile(() => flag); Mark("h"); }
        public IEnumerator NullPredicate() { Mark("z"); yield return new WaitUntil(null); Mark("z"); }
        public IEnumerator Custom() { Mark("c"); yield return new Countdown(2); Mark("c"); }
        public IEnumerator NoYield() { Mark("x"); yield break; }
        public IEnumerator Forever() { while (true) { Mark("t"); yield return null; } }
        public IEnumerator WithCount(int count) { Mark("count" + count + "@"); yield return null; }
        public IEnumerator WithText(string text) { Mark("text " + text + "@"); yield return null; }
        public IEnumerator WithNoParameter() { Mark("np"); yield return null; Mark("np"); }
        public IEnumerator StopsItself() { Mark("s"); yield return null; StopCoroutine("StopsItself"); Mark("s"); yield return null; Mark("never"); }
    }

    // A wait written by script code: keeps waiting for `steps` steps.
    public class Countdown : CustomYieldInstruction
    {
        int m_Steps;
        public Countdown(int steps) { m_Steps = steps; }
        public override bool keepWaiting
        {
            get
            {
                Journal.Log("k" + m_Steps + "@" + Journal.Frame);
                return m_Steps-- > 0;
            }
        }
    }

    public class InvokeProbe : RezuZarozuzer
    {
        void Ping() { Journal.Log("ping" + Journal.Frame); }
        void Pong() { Journal.Log("pong" + Journal.Frame); }
        void NeedsArgument(int value) { Journal.Log("needs " + value); }
    }
}
