using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    public enum ShaderZTest : byte { Off = 0, On = 1, Count = 2 }
    public enum ShaderType : byte { Plain = 0, ColorTransform = 1, Count = 2 }
    public enum ShaderBlend : byte { Normal = 0, Additive = 1, Multiply = 2, Screen = 3, Premultiplied = 4, Opaque = 5, Subtract = 6, Count = 7 }

    // The render record of one skeleton. A nested skeleton shares its root's buffers and
    // writes its quads at its own offset; only roots are indexed and uploaded.
    public struct SkeletonVisual
    {
        public ColorTransform colorTransform;
        public Matrix3x2 transform;
        public Mesh mesh;
        public MeshRenderer renderer;
        public Vector3[] vertices;
        public Vector2[] uv;
        public List<Vector4> colorMultipliers;
        public Vector4[] colorOffsets;
        public int[][] triangles;
        public Material[] quadMaterials;
        public Material[] sharedMaterials;
        public ushort shaderId;
        public ushort vertexCount;
        public ushort vertexOffset;
        public bool isRoot;
        public byte blend;
        public bool hasColours;
        public byte zTest;
        // The last build of this root failed: it was reported and is not uploaded.
        public bool undrawable;

        public void Init(Mesh mesh, MeshRenderer renderer, bool isRoot)
        {
            this = new SkeletonVisual();
            this.mesh = mesh;
            this.renderer = renderer;
            this.isRoot = isRoot;
            colorTransform = ColorTransform.identity;
            Matrix3x2.Identity(ref transform);
            zTest = 1;
        }

        public void Term() { this = new SkeletonVisual(); }

        public static void Setup(ref SkeletonVisual child, ref SkeletonVisual parent, ref Slot slot, ushort vertexOffset)
        {
            child.mesh = parent.mesh;
            child.vertices = parent.vertices;
            child.uv = parent.uv;
            child.colorMultipliers = parent.colorMultipliers;
            child.colorOffsets = parent.colorOffsets;
            child.quadMaterials = parent.quadMaterials;
            child.hasColours = parent.hasColours;
            child.zTest = parent.zTest;
            child.vertexOffset = vertexOffset;
            child.blend = slot.shaderVariant;
            child.colorTransform = slot.color;
            child.transform = slot.matrix;
            if (!parent.isRoot)
            {
                Matrix3x2.Concat(ref child.transform, parent.transform);
                ColorTransform.Concat(ref child.colorTransform, parent.colorTransform);
            }
        }

        public static void UpdateMesh(ref SkeletonVisual visual, Slot[] slots, ushort[] order, SkeletonFlag flags,
                                      MovieClipSystem system)
        {
            if ((flags & SkeletonFlag.VerticesResized) != 0 && visual.isRoot)
            {
                visual.vertices = new Vector3[visual.vertexCount];
                visual.uv = new Vector2[visual.vertexCount];
                if ((flags & SkeletonFlag.UsesColors) != 0)
                {
                    visual.hasColours = true;
                    visual.colorMultipliers = new List<Vector4>(new Vector4[visual.vertexCount]);
                    visual.colorOffsets = new Vector4[visual.vertexCount];
                }
                else
                {
                    visual.hasColours = false;
                    visual.colorMultipliers = null;
                    visual.colorOffsets = null;
                }
                int quads = visual.vertexCount / 4;
                if (visual.quadMaterials == null || visual.quadMaterials.Length < quads)
                    visual.quadMaterials = new Material[quads];
            }
            int o = visual.vertexOffset;
            for (int k = 0; k < order.Length; k++)
            {
                int s = order[k];
                if (slots[s].vertexCount == 0)
                    continue;
                if (slots[s].childSkeleton == Slot.None)
                    WriteQuad(ref visual, ref slots[s], o, flags, system);
                else if ((flags & SkeletonFlag.VerticesResized) != 0)
                    system.SetupChildVisual(slots[s].childSkeleton, ref visual, ref slots[s], (ushort)o, flags);
                o += slots[s].vertexCount == Slot.None ? 0 : slots[s].vertexCount;
            }
        }

        static void WriteQuad(ref SkeletonVisual visual, ref Slot slot, int o, SkeletonFlag flags, MovieClipSystem system)
        {
            if (visual.vertices == null || o + 4 > visual.vertices.Length)
                return;
            float w = slot.pixelWidth, h = slot.pixelHeight;
            Matrix3x2 m = slot.matrix;
            float px = slot.pivot.x, py = slot.pivot.y;
            m.tx -= m.a * px + m.c * py;
            m.ty -= m.b * px + m.d * py;
            ColorTransform ct = slot.color;
            byte blend;
            if (!visual.isRoot)
            {
                Matrix3x2.Concat(ref m, visual.transform);
                ColorTransform.Concat(ref ct, visual.colorTransform);
                blend = visual.blend;
            }
            else
            {
                blend = slot.shaderVariant;
            }
            // The corners (0, 0), (w, 0), (w, h), (0, h) through m; 100 pixels make one unit
            // and y points up.
            float ax = m.a * w, bx = m.b * w, cy = m.c * h, dy = m.d * h;
            Vector3[] v = visual.vertices;
            v[o].x = m.tx / 100f; v[o].y = -(m.ty / 100f); v[o].z = 0;
            v[o + 1].x = (ax + m.tx) / 100f; v[o + 1].y = -((bx + m.ty) / 100f); v[o + 1].z = 0;
            v[o + 2].x = (ax + cy + m.tx) / 100f; v[o + 2].y = -((bx + dy + m.ty) / 100f); v[o + 2].z = 0;
            v[o + 3].x = (cy + m.tx) / 100f; v[o + 3].y = -((dy + m.ty) / 100f); v[o + 3].z = 0;
            if ((flags & SkeletonFlag.UVsChanged) != 0)
            {
                TextureRegion r = slot.region;
                visual.uv[o] = new Vector2(r.uMin, 1 - r.vMin);
                visual.uv[o + 1] = new Vector2(r.uMax, 1 - r.vMin);
                visual.uv[o + 2] = new Vector2(r.uMax, 1 - r.vMax);
                visual.uv[o + 3] = new Vector2(r.uMin, 1 - r.vMax);
            }
            if ((flags & SkeletonFlag.ColorsChanged) != 0 && visual.colorOffsets != null)
            {
                Vector4 offset = new Vector4(ct.offset.r, ct.offset.g, ct.offset.b, ct.offset.a);
                for (int i = 0; i < 4; i++)
                {
                    visual.colorOffsets[o + i] = offset;
                    visual.colorMultipliers[o + i] = ct.multiplier;
                }
            }
            if ((flags & SkeletonFlag.MaterialsChanged) != 0)
            {
                // Edit-time materials are not cached, so the one replaced here has no other user.
                Material old = visual.quadMaterials[o / 4];
                if (old != null && !MovieClipSystem.Playing)
                    Object.DestroyImmediate(old);
                visual.quadMaterials[o / 4] = system.GetMaterial(slot.texture, visual.shaderId, visual.zTest,
                                                                 (byte)(visual.hasColours ? 1 : 0), blend);
            }
        }

        public static void FinishMesh(ref SkeletonVisual visual)
        {
            int q = visual.vertexCount / 4;
            int runs = 0;
            Material last = null;
            for (int i = 0; i < q; i++)
                if (runs == 0 || !ReferenceEquals(visual.quadMaterials[i], last))
                {
                    runs++;
                    last = visual.quadMaterials[i];
                }
            if (visual.triangles == null || visual.triangles.Length != runs)
            {
                visual.triangles = new int[runs][];
                visual.sharedMaterials = new Material[runs];
            }
            int quad = 0;
            for (int j = 0; j < runs; j++)
            {
                Material material = visual.quadMaterials[quad];
                int end = quad + 1;
                while (end < q && ReferenceEquals(visual.quadMaterials[end], material))
                    end++;
                int k = end - quad;
                if (visual.triangles[j] == null || visual.triangles[j].Length != 6 * k)
                    visual.triangles[j] = new int[6 * k];
                int[] t = visual.triangles[j];
                for (int i = 0; i < k; i++)
                {
                    int v = 4 * (quad + i);
                    t[6 * i] = v; t[6 * i + 1] = v + 1; t[6 * i + 2] = v + 2;
                    t[6 * i + 3] = v; t[6 * i + 4] = v + 2; t[6 * i + 5] = v + 3;
                }
                visual.sharedMaterials[j] = material;
                quad = end;
            }
        }

        public static void UploadMesh(ref SkeletonVisual visual, ref SkeletonFlag flags)
        {
            Mesh mesh = visual.mesh;
            bool materials = (flags & SkeletonFlag.MaterialsChanged) != 0;
            if (materials)
                mesh.Clear();
            mesh.vertices = visual.vertices;
            if ((flags & SkeletonFlag.UVsChanged) != 0 || materials)
                mesh.uv = visual.uv;
            if ((flags & SkeletonFlag.UsesColors) != 0 && visual.colorOffsets != null
                && ((flags & SkeletonFlag.ColorsChanged) != 0 || materials))
            {
                mesh.SetUVs(3, visual.colorMultipliers);
                mesh.tangents = visual.colorOffsets;
            }
            if (materials && visual.triangles != null)
            {
                visual.renderer.sharedMaterials = visual.sharedMaterials;
                mesh.subMeshCount = visual.triangles.Length;
                for (int j = 0; j < visual.triangles.Length; j++)
                    mesh.SetTriangles(visual.triangles[j], j);
            }
            flags &= ~SkeletonFlag.Rebuild;
            mesh.RecalculateBounds();
        }
    }
}
