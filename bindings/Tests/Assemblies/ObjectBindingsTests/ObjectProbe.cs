using System;
using System.Runtime.CompilerServices;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace DerudTests
{
    // Static probes over the internal-call conventions and the object bindings, called from
    // ObjectBindingsTests.cpp. Exceptions are caught here and returned as "<type>:<message>".
    public static class ObjectProbe
    {
        // Registered by the test under the bare name only.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int TakesProbeType(ProbeOnlyType probe, ref Vector3 value);

        // Registered twice by the test.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int RegisteredTwice();

        // "[<utf-8 text>]<null|set>:<UTF-16 length>"
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string DescribeText(string text);

        public static int CallTakesProbeType(int value)
        {
            Vector3 v = new Vector3(value, 0, 0);
            return TakesProbeType(new ProbeOnlyType { value = value }, ref v);
        }

        public static int CallRegisteredTwice()
        {
            return RegisteredTwice();
        }

        public static string CallDescribeText(string text)
        {
            return DescribeText(text);
        }

        public static bool Equal(Object a, Object b)
        {
            return a == b;
        }

        public static bool IsTrue(Object a)
        {
            return a;
        }

        static string Describe(Exception e)
        {
            return e.GetType().FullName + ":" + e.Message;
        }

        public static string NameOfDestroyedGameObject()
        {
            GameObject gameObject = new GameObject("probe");
            Object.DestroyImmediate(gameObject);
            try
            {
                return gameObject.name;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string TransformOf(Component component)
        {
            try
            {
                Transform transform = component.transform;
                return transform == null ? "null" : transform.name;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string GameObjectOf(Component component)
        {
            try
            {
                GameObject gameObject = component.gameObject;
                return (object)gameObject == null ? "null" : gameObject.name;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string KeepOnLoad(Object target)
        {
            try
            {
                Object.DontDestroyOnLoad(target);
                return "ok";
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string NewGameObjectName(string name)
        {
            GameObject gameObject = new GameObject(name);
            string result = gameObject.name + "|" + gameObject.ToString();
            Object.DestroyImmediate(gameObject);
            return result;
        }
    }
}
