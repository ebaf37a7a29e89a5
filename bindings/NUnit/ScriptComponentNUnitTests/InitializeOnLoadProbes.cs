using System;
using VuzerAroved;

namespace DerudTests.ScriptComponents
{
    // Methods marked to run when the first scene loads, in declaration order with both load types
    // mixed; the collector keeps that order within each type.
    public static class InitializeOnLoadProbes
    {
        public static bool throwInSecondAfter;

        [RuntimeInitializeOnLoadMethod]
        static void FirstAfter() { Journal.Log("after1"); }

        [RuntimeInitializeOnLoadMethod(RuntimeInitializeLoadType.BeforeSceneLoad)]
        static void FirstBefore() { Journal.Log("before1"); }

        [RuntimeInitializeOnLoadMethod(RuntimeInitializeLoadType.AfterSceneLoad)]
        public static void SecondAfter()
        {
            Journal.Log("after2");
            if (throwInSecondAfter)
                throw new InvalidOperationException("second after-load method failed");
        }

        [RuntimeInitializeOnLoadMethod(RuntimeInitializeLoadType.BeforeSceneLoad)]
        static void SecondBefore() { Journal.Log("before2"); }

        [RuntimeInitializeOnLoadMethod]
        static void ThirdAfter() { Journal.Log("after3"); }

        // Not marked: never called.
        static void Unmarked() { Journal.Log("unmarked"); }
    }

    // An instance method cannot be called without a target: the collector skips it.
    public class InstanceInitializeOnLoadProbe
    {
        [RuntimeInitializeOnLoadMethod]
        public void Instance() { Journal.Log("instance"); }
    }
}
