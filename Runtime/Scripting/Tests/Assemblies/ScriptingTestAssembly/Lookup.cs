using System;

namespace DerudTests
{
    public class MarkerAttribute : Attribute
    {
    }

    // Methods for the lookups by name: overloads, statics, generics, overrides.
    [Marker]
    public class LookupBase
    {
        public virtual string Hello() { return "base"; }
        public string Hello(int count) { return "base " + count; }
        public static string StaticThing() { return "static"; }
        public string InstanceThing() { return "instance"; }
        public string Overloaded(int a) { return "one"; }
        public string Overloaded(int a, int b) { return "two"; }
        public string OnlyInBase() { return "only in base"; }
        // An open generic method declared before a plain one of the same name and count.
        public string Pick<T>(int value) { return "generic"; }
        public string Pick(int value) { return "plain"; }
        // Only a generic form here; the derived class has a plain one.
        public string GenericInBase<T>() { return "generic"; }
        public static string BothKinds(int a) { return "static"; }
        public string BothKinds() { return "instance"; }
    }

    public class LookupDerived : LookupBase
    {
        public override string Hello() { return "derived"; }
        public int Field;
        [Marker] public int MarkedField;
    }

    public class LookupDerivedAgain : LookupDerived
    {
        public string GenericInBase() { return "plain derived"; }
    }

    public class Box<T>
    {
        public T Value;
    }

    public class IntBox : Box<int>
    {
    }

    public interface IShape
    {
        int Corners();
    }

    public class Square : IShape
    {
        public int Corners() { return 4; }
    }

    public enum Colour
    {
        Red = 1,
        Green = 2,
        Blue = 7,
    }

    public struct Pair
    {
        public int First;
        public int Second;
    }

    public class Outer
    {
        public class Inner
        {
            public static string Where() { return "inner"; }
        }
    }

    // A wrapper class of the engine's kind: its first two fields come from VuzerAroved.Object.
    public class Wrapped : VuzerAroved.Object
    {
        public int Extra;

        public int ReadInstanceID() { return GetInstanceID(); }
    }

    public class TrackedLike
    {
        public IntPtr Native;
    }
}
