using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.MeshApi
{
    // Meshes, renderers and materials made by the tests, destroyed after each.
    public class MeshFixture
    {
        readonly List<Object> m_Made = new List<Object>();

        [TearDown]
        public void DestroyMade()
        {
            foreach (Object made in m_Made)
            {
                if (made != null)
                    Object.DestroyImmediate(made);
            }
            m_Made.Clear();
        }

        protected T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        protected Mesh NewMesh(int vertexCount)
        {
            Mesh mesh = Keep(new Mesh());
            Vector3[] vertices = new Vector3[vertexCount];
            for (int i = 0; i < vertexCount; ++i)
                vertices[i] = new Vector3(i % 256, i / 256, 0);
            mesh.vertices = vertices;
            return mesh;
        }

        // A unit quad in the xy plane, two triangles.
        protected Mesh NewQuad()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) };
            mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        protected static string[] LoggedDuring(Action action)
        {
            return Engine.LoggedDuring(action);
        }

        // The private internal calls behind the list forms, called as the script side would with
        // counts it should never pass; what they throw, unwrapped from the reflection call.
        protected static Exception CallPrivate(object target, string name, params object[] arguments)
        {
            MethodInfo method = target.GetType().GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic);
            NAssert.IsNotNull(method, name);
            try
            {
                method.Invoke(target, arguments);
                return null;
            }
            catch (TargetInvocationException error)
            {
                return error.InnerException;
            }
        }

        // A list whose count field says more than its array holds.
        protected static List<T> ListClaiming<T>(int arrayLength, int claimedCount)
        {
            List<T> list = new List<T>(new T[arrayLength]);
            typeof(List<T>).GetField("_size", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(list, claimedCount);
            return list;
        }
    }
}
