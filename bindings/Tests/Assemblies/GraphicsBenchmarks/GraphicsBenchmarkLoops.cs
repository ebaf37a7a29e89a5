using System.Collections.Generic;
using VuzerAroved;

namespace DerudTests
{
    // Mesh and material calls run inside one invocation, so a benchmark measures the calls and
    // not the invocation that starts the loop. The native side makes the objects through the
    // Make methods before timing and destroys them after.
    public static class GraphicsBenchmarkLoops
    {
        const string Shader =
            "Shader \"Bench/Float\" { Properties { _Glossiness (\"Gloss\", Float) = 0.5 } " +
            "SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";

        static List<Vector3> s_Vertices;

#pragma warning disable 618
        public static Material MakeMaterial()
        {
            return new Material(Shader);
        }
#pragma warning restore 618

        // A mesh and the list of `count` vertices its loop sets, built once.
        public static Mesh MakeMesh(int count)
        {
            s_Vertices = new List<Vector3>(count);
            for (int i = 0; i < count; ++i)
                s_Vertices.Add(new Vector3(i, i * 0.5f, -i));
            return new Mesh();
        }

        // A mesh holding `count` vertices, for the loops that read them back.
        public static Mesh MakeMeshWithVertices(int count)
        {
            Mesh mesh = MakeMesh(count);
            mesh.SetVertices(s_Vertices);
            return mesh;
        }

        public static int VerticesTimes(Mesh mesh, int count)
        {
            int sum = 0;
            for (int i = 0; i < count; ++i)
                sum += mesh.vertices.Length;
            return sum;
        }

        static Material s_DrawMaterial;

        // A small mesh and the material its draws use.
        public static Mesh MakeMeshForDrawing()
        {
            s_DrawMaterial = MakeMaterial();
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
            mesh.triangles = new[] { 0, 1, 2 };
            return mesh;
        }

        public static void DrawMeshTimes(Mesh mesh, int count)
        {
            for (int i = 0; i < count; ++i)
                Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, s_DrawMaterial, 0);
        }

        public static void SetVerticesTimes(Mesh mesh, int count)
        {
            for (int i = 0; i < count; ++i)
                mesh.SetVertices(s_Vertices);
        }

        public static void SetFloatByIdTimes(Material material, int count)
        {
            int id = VuzerAroved.Shader.PropertyToID("_Glossiness");
            for (int i = 0; i < count; ++i)
                material.SetFloat(id, i);
        }

        public static void SetFloatByNameTimes(Material material, int count)
        {
            for (int i = 0; i < count; ++i)
                material.SetFloat("_Glossiness", i);
        }
    }
}
