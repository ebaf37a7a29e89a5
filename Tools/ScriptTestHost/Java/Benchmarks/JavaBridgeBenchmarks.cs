using System;
using DerudTesting;
using VuzerAroved;

namespace DerudTests.JavaBridge
{
    // The bridge's cost over the bare JNI calls it makes, from C++ in the same process.
    public static class JavaBridgeBenchmarks
    {
        const int Calls = 10000;
        const int Ints = 1000000;

        public static BenchCase[] Cases()
        {
            AndroidJavaObject calls = new AndroidJavaObject("bridgetest.Calls");
            IntPtr helper = AndroidJNISafe.FindClass("vuzeraroved/bridge/ReflectionHelper");
            IntPtr lookup = AndroidJNISafe.GetStaticMethodID(helper, "getMethodMember",
                "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;Z)Ljava/lang/reflect/Method;");
            IntPtr range = AndroidJNIHelper.GetMethodID(calls.GetRawClass(), "range", "(I)[I");
            return new BenchCase[]
            {
                // Per call: signature, helper lookup, FromReflectedMethod, the call, the checks and
                // the deletions; the anchor makes the same JNI calls in a C++ loop.
                new BenchCase("Call<int>(add) x10000", () =>
                    {
                        for (int i = 0; i < Calls; ++i)
                            calls.Call<int>("add", i, 1);
                    },
                    "C++ lookup + call loop x10000",
                    () => JavaHost.AnchorAddCalls(helper, lookup, calls.GetRawObject(), calls.GetRawClass(), Calls), 3.0),
                new BenchCase("Call<int[]>(range) of 1,000,000", () => calls.Call<int[]>("range", Ints),
                    "C++ call + GetIntArrayRegion", () => JavaHost.AnchorIntArrayCall(calls.GetRawObject(), range, Ints, false), 1.5),
                // The same into new pages each time: what a fresh 4 MB script array costs to fill.
                new BenchCase("Call<int[]>(range) of 1,000,000", () => calls.Call<int[]>("range", Ints),
                    "C++ call + GetIntArrayRegion, fresh pages", () => JavaHost.AnchorIntArrayCall(calls.GetRawObject(), range, Ints, true), 1.5),
            };
        }
    }
}
