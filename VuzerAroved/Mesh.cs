using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A mesh that script code builds and reads channel by channel. Every getter returns a copy.
    // The list forms hand the list itself to the engine, which reads its backing array and count
    // in place, so a mesh can be refilled every frame without allocating. Main thread.
    public sealed class Mesh : Object
    {
        public Mesh()
        {
            Internal_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create([Writable] Mesh mono);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear(bool keepVertexLayout);

        public void Clear()
        {
            Clear(true);
        }

        public extern bool isReadable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool canAccess
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Vector3[] vertices
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector3[] normals
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector4[] tangents
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector2[] uv
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector2[] uv2
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector2[] uv3
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector2[] uv4
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Color[] colors
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Color32[] colors32
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int[] triangles
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int vertexCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int subMeshCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern BoneWeight[] boneWeights
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Matrix4x4[] bindposes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int blendShapeCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Bounds bounds
        {
            get
            {
                Bounds value;
                INTERNAL_get_bounds(out value);
                return value;
            }
            set { INTERNAL_set_bounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bounds(out Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_bounds(ref Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateBounds();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateNormals();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Optimize();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetTriangles(int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTriangles(int[] triangles, int submesh);

        public void SetTriangles(List<int> triangles, int submesh)
        {
            SetTrianglesInternal(triangles, submesh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetTrianglesInternal(object triangles, int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetIndices(int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetIndices(int[] indices, MeshTopology topology, int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MeshTopology GetTopology(int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void MarkDynamic();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UploadMeshData(bool markNoLongerReadable);

        public void SetVertices(List<Vector3> inVertices)
        {
            SetVerticesInternal(inVertices);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetVerticesInternal(object vertices);

        public void SetNormals(List<Vector3> inNormals)
        {
            SetNormalsInternal(inNormals);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetNormalsInternal(object normals);

        public void SetTangents(List<Vector4> inTangents)
        {
            SetTangentsInternal(inTangents);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetTangentsInternal(object tangents);

        public void SetColors(List<Color> inColors)
        {
            SetColorsInternal(inColors);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetColorsInternal(object colors);

        public void SetColors(List<Color32> inColors)
        {
            SetColors32Internal(inColors);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetColors32Internal(object colors);

        public void SetUVs(int channel, List<Vector2> uvs)
        {
            SetUVsInternal(ExtractListData(uvs), channel, 2, uvs.Count);
        }

        public void SetUVs(int channel, List<Vector3> uvs)
        {
            SetUVsInternal(ExtractListData(uvs), channel, 3, uvs.Count);
        }

        public void SetUVs(int channel, List<Vector4> uvs)
        {
            SetUVsInternal(ExtractListData(uvs), channel, 4, uvs.Count);
        }

        public void GetUVs(int channel, List<Vector2> uvs)
        {
            GetUVsImpl(channel, uvs, 2);
        }

        public void GetUVs(int channel, List<Vector3> uvs)
        {
            GetUVsImpl(channel, uvs, 3);
        }

        public void GetUVs(int channel, List<Vector4> uvs)
        {
            GetUVsImpl(channel, uvs, 4);
        }

        // Grows the caller's list at most once, then only sets its count.
        void GetUVsImpl<T>(int channel, List<T> uvs, int dimension)
        {
            if (uvs == null)
                throw new ArgumentException("The result uvs list cannot be null", "uvs");
            if (CheckCanAccessUVChannel(channel))
            {
                int count = vertexCount;
                if (uvs.Capacity < count)
                    uvs.Capacity = count;
                ResizeList(uvs, count);
                GetUVsInternal(ExtractListData(uvs), channel, dimension);
            }
            else
            {
                uvs.Clear();
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Array ExtractListData(object list);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ResizeList(object list, int size);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool CheckCanAccessUVChannel(int channel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetUVsInternal(Array uvs, int channel, int dimension, int arraySize);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetUVsInternal(Array uvs, int channel, int dimension);

        public void CombineMeshes(CombineInstance[] combine)
        {
            CombineMeshes(combine, true, true);
        }

        public void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes)
        {
            CombineMeshes(combine, mergeSubMeshes, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes, bool useMatrices);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetBlendShapeIndex(string blendShapeName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetBlendShapeName(int shapeIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetBlendShapeFrameCount(int shapeIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetBlendShapeFrameWeight(int shapeIndex, int frameIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetBlendShapeFrameVertices(int shapeIndex, int frameIndex, Vector3[] deltaVertices, Vector3[] deltaNormals, Vector3[] deltaTangents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ClearBlendShapes();

        // Frames go only to the most recently added shape, in increasing weight order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddBlendShapeFrame(string shapeName, float frameWeight, Vector3[] deltaVertices, Vector3[] deltaNormals, Vector3[] deltaTangents);
    }
}
