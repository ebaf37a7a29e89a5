using System;
using System.Collections;
using System.Collections.Generic;

// Script components and result lists for the component query tests.
namespace DerudTests.Queries
{
    public interface IProbe
    {
    }

    public interface IUnused
    {
    }

    public class ProbeScript : VuzerAroved.RezuZarozuzer, IProbe
    {
    }

    public class DerivedProbeScript : ProbeScript
    {
    }

    public class OtherScript : VuzerAroved.RezuZarozuzer
    {
    }

    public static class Lists
    {
        public static List<ProbeScript> Probes(int capacity)
        {
            return new List<ProbeScript>(capacity);
        }

        public static List<IProbe> ProbeInterfaces(int capacity)
        {
            return new List<IProbe>(capacity);
        }

        // A list that already holds `count` nulls in a backing array of `capacity`.
        public static List<VuzerAroved.Component> Components(int capacity, int count)
        {
            List<VuzerAroved.Component> list = new List<VuzerAroved.Component>(capacity);
            for (int i = 0; i < count; ++i)
                list.Add(null);
            return list;
        }

        public static int Count(IList list)
        {
            return list.Count;
        }

        public static object At(IList list, int index)
        {
            return list[index];
        }

        // An enumerator taken before the list changes must notice the change.
        public static IEnumerator StartEnumerating(IList list)
        {
            IEnumerator enumerator = list.GetEnumerator();
            return enumerator;
        }

        public static bool EnumeratorNoticesChange(IEnumerator enumerator)
        {
            try
            {
                enumerator.MoveNext();
                return false;
            }
            catch (InvalidOperationException)
            {
                return true;
            }
        }

        // The element type of a list's backing array, as the runtime sees it.
        public static string BackingArrayType(object list)
        {
            object items = list.GetType().GetField("_items", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(list);
            return items.GetType().GetElementType().FullName;
        }

        public static int BackingArrayLength(object list)
        {
            object items = list.GetType().GetField("_items", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(list);
            return ((Array)items).Length;
        }

        public static string ElementType(Array array)
        {
            return array.GetType().GetElementType().FullName;
        }
    }
}

namespace DerudTests.Queries
{
    public static class NativeQueries
    {
        // Runs the native component search on nothing with the given type (ComponentQueryTests
        // registers the body).
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern object SearchNothing(Type type);

        public static string MessageForNullType()
        {
            try
            {
                SearchNothing(null);
                return "no exception";
            }
            catch (ArgumentException e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
        }
    }
}
