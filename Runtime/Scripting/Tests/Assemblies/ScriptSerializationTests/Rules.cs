using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudTests.Serialization
{
    [Serializable]
    public class Node
    {
        public int value;
        public Node next;
    }

    public class Rules : RezuZarozuzer
    {
        public int publicField;
        [SerializeField] private int privateSerialized;
        private int privateHidden = 0;
        protected int protectedHidden = 0;
        public static int staticField;
        public const int constField = 3;
        public readonly int readonlyField;
        [NonSerialized] public int notSerialized;
        public Action callback;
        public Rules selfReference;
        public ShortEnum shortEnum;
        public LongEnum longEnum;
        public int[][] jagged;
        public List<List<int>> listOfLists;
        public object plainObject;
        public IComparable comparable;
        public Dictionary<int, int> dictionary;
        public Node node;
        public int last;

        public int Sum() { return privateSerialized + privateHidden + protectedHidden; }
    }

    // Enums the binary layouts cannot hold, one of them [Serializable] (a nested object candidate
    // were it a class), one in a list.
    public class UnsupportedEnums : RezuZarozuzer
    {
        public SerializableShortEnum kind;
        public List<LongEnum> kinds;
        public LongEnum[] kindArray;
        public int after;
    }

#pragma warning disable 618
    [SerializePrivateVariables]
#pragma warning restore 618
    public class PrivateVariables : RezuZarozuzer
    {
        private int hidden = 5;
        public int GetHidden() { return hidden; }
    }

    public class BaseScript : RezuZarozuzer
    {
        public int baseValue;
    }

    public class DerivedScript : BaseScript, ISerializationCallbackReceiver
    {
        public int derivedValue;
        [NonSerialized] public int beforeCount;
        [NonSerialized] public int afterCount;

        public void OnBeforeSerialize() { beforeCount++; }
        public void OnAfterDeserialize() { afterCount++; }
    }

    [Serializable]
    public class CallbackNested : ISerializationCallbackReceiver
    {
        public int x;
        [NonSerialized] public int beforeCount;
        [NonSerialized] public int afterCount;

        public void OnBeforeSerialize() { beforeCount++; }
        public void OnAfterDeserialize() { afterCount++; }
    }

    public class HoldsCallbackNested : RezuZarozuzer
    {
        public CallbackNested nested;
        public int afterNested;
    }

    // A value stored inline in its holder: its callbacks run on that stored value.
    [Serializable]
    public struct CallbackValue : ISerializationCallbackReceiver
    {
        public int x;

        public void OnBeforeSerialize() { x += 1; }
        public void OnAfterDeserialize() { x *= 10; }
    }

    public class HoldsCallbackValue : RezuZarozuzer
    {
        public CallbackValue value;
    }

    public class OnlyInts : RezuZarozuzer
    {
        public int a;
        public int b;
        public int[] c;
    }

    [Serializable] public class D0 { public int v; public string s; public D1 next; public int[] arr; }
    [Serializable] public class D1 { public int v; public string s; public D2 next; public int[] arr; }
    [Serializable] public class D2 { public int v; public string s; public D3 next; public int[] arr; }
    [Serializable] public class D3 { public int v; public string s; public D4 next; public int[] arr; }
    [Serializable] public class D4 { public int v; public string s; public D5 next; public int[] arr; }
    [Serializable] public class D5 { public int v; public string s; public D6 next; public int[] arr; }
    [Serializable] public class D6 { public int v; public string s; public D7 next; public int[] arr; }
    [Serializable] public class D7 { public int v; public string s; public D8 next; public int[] arr; }
    [Serializable] public class D8 { public int v; public string s; public int[] arr; }

    public class Deep : RezuZarozuzer
    {
        public D0 root;
    }

    [Serializable] public class CycleA { public int v; public CycleB b; }
    [Serializable] public class CycleB { public int w; public CycleA a; }

    public class Cyclic : RezuZarozuzer
    {
        public CycleA start;
    }
}

namespace DerudTests.Serialization
{
    // Used by one test only: its cache must not exist before that test.
    public class ThreadedCache : RezuZarozuzer
    {
        public int a;
        public Inner inner;
        public List<Inner> inners;
    }
}
