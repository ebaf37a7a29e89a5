using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The per-element renderer of the canvas: graphics hand it their mesh, materials, texture,
    // colour, clipping and culling; the canvas batches what changed once per frame.
    public sealed class CanvasRenderer : Component
    {
        public void SetColor(Color color)
        {
            INTERNAL_CALL_SetColor(this, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetColor(CanvasRenderer self, ref Color color);

        public Color GetColor()
        {
            Color color;
            INTERNAL_CALL_GetColor(this, out color);
            return color;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetColor(CanvasRenderer self, out Color color);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetAlpha();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetAlpha(float alpha);

        [Obsolete("isMask is no longer supported. See EnableClipping for vertex clipping configuration")]
        public extern bool isMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [Obsolete("UI System now uses meshes. Generate a mesh and use 'SetMesh' instead")]
        public void SetVertices(List<UIVertex> vertices)
        {
            if (vertices == null)
                throw new NullReferenceException();
            SetVertices(vertices.ToArray(), vertices.Count);
        }

        // Quads of four vertices become two triangles each: (0, 1, 2) and (2, 3, 0).
        [Obsolete("UI System now uses meshes. Generate a mesh and use 'SetMesh' instead")]
        public void SetVertices(UIVertex[] vertices, int size)
        {
            if (vertices == null && size > 0)
                throw new NullReferenceException();
            Mesh mesh = new Mesh();
            try
            {
                List<Vector3> positions = new List<Vector3>();
                List<Color32> colors = new List<Color32>();
                List<Vector2> uv0s = new List<Vector2>();
                List<Vector2> uv1s = new List<Vector2>();
                List<Vector3> normals = new List<Vector3>();
                List<Vector4> tangents = new List<Vector4>();
                List<int> indices = new List<int>();
                for (int i = 0; i < size; i += 4)
                {
                    for (int k = 0; k < 4; k++)
                    {
                        UIVertex v = vertices[i + k];
                        positions.Add(v.position);
                        colors.Add(v.color);
                        uv0s.Add(v.uv0);
                        uv1s.Add(v.uv1);
                        normals.Add(v.normal);
                        tangents.Add(v.tangent);
                    }
                    indices.Add(i);
                    indices.Add(i + 1);
                    indices.Add(i + 2);
                    indices.Add(i + 2);
                    indices.Add(i + 3);
                    indices.Add(i);
                }
                mesh.SetVertices(positions);
                mesh.SetColors(colors);
                mesh.SetNormals(normals);
                mesh.SetTangents(tangents);
                mesh.SetUVs(0, uv0s);
                mesh.SetUVs(1, uv1s);
                mesh.SetIndices(indices.ToArray(), MeshTopology.Triangles, 0);
                SetMesh(mesh);
            }
            finally
            {
                // The renderer keeps its own reference to the geometry; the temporary mesh goes
                // whether or not a group ran past the end of the array.
                Object.DestroyImmediate(mesh);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetMesh(Mesh mesh);

        public void EnableRectClipping(Rect rect)
        {
            INTERNAL_CALL_EnableRectClipping(this, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_EnableRectClipping(CanvasRenderer self, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableRectClipping();

        public extern bool hasRectClipping { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasPopInstruction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int materialCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int popMaterialCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetMaterial(Material material, int index);

        // At least one material slot; slot 0 takes the material, then the texture is set.
        public void SetMaterial(Material material, Texture texture)
        {
            materialCount = Math.Max(1, materialCount);
            SetMaterial(material, 0);
            SetTexture(texture);
        }

        public Material GetMaterial()
        {
            return GetMaterial(0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Material GetMaterial(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPopMaterial(Material material, int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Material GetPopMaterial(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(Texture texture);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear();

        public extern int relativeDepth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int absoluteDepth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool cull { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasMoved { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Each component list gets one entry per vertex, the index list 0 .. count - 1. Lists are
        // replaced, not appended to. A null list raises before any list changes.
        public static void SplitUIVertexStreams(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, List<Vector2> uv0S,
                                                List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents, List<int> indicies)
        {
            CheckLists(verts, positions, colors, uv0S, uv1S, normals, tangents);
            if (indicies == null)
                throw new ArgumentNullException("indicies");
            SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, normals, tangents);
            SplitIndiciesStreamsInternal(verts, indicies);
        }

        // The vertex list gets one vertex per index, gathered from the component lists.
        public static void CreateUIVertexStream(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, List<Vector2> uv0S,
                                                List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents, List<int> indicies)
        {
            CheckLists(verts, positions, colors, uv0S, uv1S, normals, tangents);
            if (indicies == null)
                throw new ArgumentNullException("indicies");
            CreateUIVertexStreamInternal(verts, positions, colors, uv0S, uv1S, normals, tangents, indicies);
        }

        public static void AddUIVertexStream(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, List<Vector2> uv0S,
                                             List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents)
        {
            CheckLists(verts, positions, colors, uv0S, uv1S, normals, tangents);
            SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, normals, tangents);
        }

        static void CheckLists(object verts, object positions, object colors, object uv0S, object uv1S, object normals, object tangents)
        {
            if (verts == null)
                throw new ArgumentNullException("verts");
            if (positions == null)
                throw new ArgumentNullException("positions");
            if (colors == null)
                throw new ArgumentNullException("colors");
            if (uv0S == null)
                throw new ArgumentNullException("uv0S");
            if (uv1S == null)
                throw new ArgumentNullException("uv1S");
            if (normals == null)
                throw new ArgumentNullException("normals");
            if (tangents == null)
                throw new ArgumentNullException("tangents");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SplitUIVertexStreamsInternal(object verts, object positions, object colors, object uv0S, object uv1S,
                                                        object normals, object tangents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SplitIndiciesStreamsInternal(object verts, object indicies);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void CreateUIVertexStreamInternal(object verts, object positions, object colors, object uv0S, object uv1S,
                                                        object normals, object tangents, object indicies);
    }
}
