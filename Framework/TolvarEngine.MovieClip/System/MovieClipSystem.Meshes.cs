using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // Main-thread passes after the parallel phase: count, fill, index and upload.
    public partial class MovieClipSystem
    {
        public const string ShaderNameFormat = "MovieClip/{0}/Z{1}T{2}B{3}";

        Shader[][,,] shaders = new Shader[16][,,];
        readonly Dictionary<string, ushort> shaderIds = new Dictionary<string, ushort>();
        readonly Dictionary<MaterialKey, Material> materials = new Dictionary<MaterialKey, Material>();

        // The shader set is part of the key: two sets over one texture get their own materials.
        // A struct, not bits xored into the handle: a pointer-sized handle has no free bits.
        struct MaterialKey : IEquatable<MaterialKey>
        {
            public long texture;
            public ushort shaderId;
            public byte zTest, type, blend;

            public bool Equals(MaterialKey o)
            {
                return texture == o.texture && shaderId == o.shaderId && zTest == o.zTest && type == o.type && blend == o.blend;
            }

            public override bool Equals(object o) { return o is MaterialKey && Equals((MaterialKey)o); }

            public override int GetHashCode()
            {
                return texture.GetHashCode() ^ (shaderId << 24 | zTest << 16 | type << 8 | blend);
            }
        }

        public int MaterialCount { get { return materials.Count; } }

        public void UpdateSync()
        {
            int c = skeletonCount;
            // Pass A: each root's nested skeletons are counted before it, depth first, so a
            // nested skeleton with a lower, reused id no longer leaves its parent short.
            for (int id = 0; id < c; id++)
                if (activeBits[id] && !nestedBits[id])
                    PrepareTree((ushort)id);
            // Pass B: parents before their nested skeletons, which write into the parents' buffers.
            for (int id = 0; id < c; id++)
                if (activeBits[id] && !nestedBits[id])
                    BuildTree((ushort)id);
            for (int id = 0; id < c; id++)
                if (!nestedBits[id] && activeBits[id] && !visuals[id].undrawable
                    && (flags[id] & SkeletonFlag.MaterialsChanged) != 0)
                    FinishMesh((ushort)id);
        }

        // A root that cannot be built (a shader set the build does not ship, a quad without a
        // texture) is reported once and drawn empty; failing here would stop every skeleton's
        // upload and event delivery, frame after frame. It is tried again each frame and shows
        // up whole once it builds, so its change bits are kept for that frame.
        void BuildTree(ushort id)
        {
            try
            {
                UpdateTree(id);
                visuals[id].undrawable = false;
            }
            catch (Exception e)
            {
                flags[id] |= SkeletonFlag.Rebuild;
                if (visuals[id].undrawable)
                    return;
                visuals[id].undrawable = true;
                visuals[id].mesh.Clear();
                MovieClipSkeleton c = skeletons[id];
                VuzerAroved.Debug.LogError(string.Format("The skeleton \"{0}\" on {1} cannot be drawn: {2}",
                                                         c.skeletonName, c.gameObject.name, e.Message), c);
            }
        }

        // The nested skeletons a skeleton draws are those its slots show now.
        void PrepareTree(ushort id)
        {
            Slot[] s = slots[id];
            for (int i = 0; i < s.Length; i++)
            {
                ushort child = s[i].childSkeleton;
                if (child != Slot.None && activeBits[child])
                    PrepareTree(child);
            }
            PrepareMesh(id);
        }

        void UpdateTree(ushort id)
        {
            UpdateMesh(id);
            Slot[] s = slots[id];
            for (int i = 0; i < s.Length; i++)
            {
                ushort child = s[i].childSkeleton;
                if (child != Slot.None && activeBits[child])
                    UpdateTree(child);
            }
        }

        public void PrepareMesh(ushort id)
        {
            SkeletonFlag f = flags[id];
            if ((f & SkeletonFlag.MeshBits) == 0)
                return;
            MovieClipSkeleton c = skeletons[id];
            if (c.parentId != -1)
                flags[c.parentId] |= f & SkeletonFlag.MeshBits;
            if ((f & SkeletonFlag.VerticesResized) == 0)
                return;
            Slot[] s = slots[id];
            BoneFlag[] bf = boneFlags[id];
            int sum = 0;
            for (int i = 0; i < s.Length; i++)
            {
                if ((bf[i] & BoneFlag.Hidden) != 0)
                {
                    s[i].vertexCount = 0;
                    s[i].displayIndex = -1;
                }
                else if (s[i].vertexCount != Slot.None)
                {
                    sum += s[i].vertexCount;
                }
            }
            visuals[id].vertexCount = (ushort)sum;
            if (c.parentId != -1)
                slots[c.parentId][c.parentSlot].vertexCount = (ushort)sum;
        }

        public void UpdateMesh(ushort id)
        {
            SkeletonVisual.UpdateMesh(ref visuals[id], slots[id], order[id], flags[id], this);
        }

        public void FinishMesh(ushort id) { SkeletonVisual.FinishMesh(ref visuals[id]); }

        public void UploadMeshes()
        {
            for (int id = 0; id < skeletonCount; id++)
                if (activeBits[id] && !nestedBits[id] && !visuals[id].undrawable)
                    UploadMesh((ushort)id);
        }

        // The root's upload also clears its nested skeletons' change bits: left set, they
        // would rebuild the root's buffers and materials every frame.
        public void UploadMesh(ushort id)
        {
            if (visuals[id].vertices == null)
                return;
            SkeletonVisual.UploadMesh(ref visuals[id], ref flags[id]);
            ClearNestedBits(id);
        }

        void ClearNestedBits(ushort id)
        {
            Slot[] s = slots[id];
            for (int i = 0; i < s.Length; i++)
            {
                ushort child = s[i].childSkeleton;
                if (child == Slot.None || skeletons[child] == null)
                    continue;
                flags[child] &= ~SkeletonFlag.Rebuild;
                ClearNestedBits(child);
            }
        }

        internal void SetupChildVisual(ushort childId, ref SkeletonVisual parentVisual, ref Slot slot, ushort vertexOffset,
                                       SkeletonFlag parentFlags)
        {
            SkeletonVisual.Setup(ref visuals[childId], ref parentVisual, ref slot, vertexOffset);
            flags[childId] |= parentFlags & SkeletonFlag.MeshBits;
        }

        public ushort InitShaders(string name, bool warmUp)
        {
            ushort id;
            if (shaderIds.TryGetValue(name, out id))
                return id;
            // Skeletons left at shader id 0 mean the default set: a named set registered before
            // the system's start (a MovieClip's Awake) must not take that id.
            if (shaderIds.Count == 0 && name != DefaultShaderSet)
                InitShaders(DefaultShaderSet, false);
            int free = Array.IndexOf(shaders, null);
            if (free < 0)
            {
                free = shaders.Length;
                Array.Resize(ref shaders, shaders.Length + 16);
            }
            id = (ushort)free;
            shaderIds[name] = id;
            Shader[,,] table = new Shader[(int)ShaderZTest.Count, (int)ShaderType.Count, (int)ShaderBlend.Count];
            for (int z = 0; z < (int)ShaderZTest.Count; z++)
                for (int t = 0; t < (int)ShaderType.Count; t++)
                    for (int b = 0; b < (int)ShaderBlend.Count; b++)
                        table[z, t, b] = FindShader(name, z, t, b);
            shaders[id] = table;
            if (warmUp)
                Shader.WarmupAllShaders();
            return id;
        }

        public static string ShaderName(string name, int zTest, int type, int blend)
        {
            return string.Format(ShaderNameFormat, name, zTest, type, blend);
        }

        // Test seam: suites without shader assets supply their own lookup.
        public static Func<string, Shader> shaderLookup = Shader.Find;

        public static Shader FindShader(string name, int zTest, int type, int blend)
        {
            return shaderLookup(ShaderName(name, zTest, type, blend));
        }

        public Shader GetShader(ushort shaderId, int zTest, int type, int blend)
        {
            return shaders[shaderId][zTest, type, blend];
        }

        public Material GetMaterial(Texture texture, ushort shaderId, byte zTest, byte type, byte blend)
        {
            if (texture == null)
                throw new NullReferenceException("A skeleton quad has no texture.");
            if (!Playing)
                return EditTimeMaterial(texture, zTest, type, blend);
            MaterialKey key = new MaterialKey
            {
                // The instance id, not the native handle: a texture not yet uploaded has none.
                texture = texture.GetInstanceID(),
                shaderId = shaderId, zTest = zTest, type = type, blend = blend,
            };
            Material material;
            if (materials.TryGetValue(key, out material) && material != null)
                return material;
            Shader shader = GetShader(shaderId, zTest, type, blend);
            if (shader == null)
                throw new InvalidOperationException("Missing shader " + ShaderName(ShaderSetName(shaderId), zTest, type, blend));
            material = new Material(shader);
            material.mainTexture = texture;
            materials[key] = material;
            return material;
        }

        // Outside play every quad gets a material of its own on the default set, kept out of the
        // cache and out of the saved scene; the quad's next material destroys it.
        static Material EditTimeMaterial(Texture texture, byte zTest, byte type, byte blend)
        {
            Shader shader = FindShader(DefaultShaderSet, zTest, type, blend);
            if (shader == null)
                throw new InvalidOperationException("Missing shader " + ShaderName(DefaultShaderSet, zTest, type, blend));
            Material material = new Material(shader);
            material.mainTexture = texture;
            material.hideFlags = (HideFlags)61;
            return material;
        }

        string ShaderSetName(ushort shaderId)
        {
            foreach (KeyValuePair<string, ushort> entry in shaderIds)
                if (entry.Value == shaderId)
                    return entry.Key;
            return "?";
        }

        public ushort GetShaderId(string name)
        {
            ushort id;
            if (!TryGetShaderId(name, out id))
                throw new KeyNotFoundException(string.Format("No shader set \"{0}\" is registered.", name));
            return id;
        }

        public bool TryGetShaderId(string name, out ushort id) { return shaderIds.TryGetValue(name, out id); }

        public ushort GetShaderId(ushort id) { return visuals[id].shaderId; }

        public void SetShaderId(ushort id, ushort shaderId)
        {
            if (visuals[id].shaderId == shaderId)
                return;
            visuals[id].shaderId = shaderId;
            flags[id] |= SkeletonFlag.MaterialsChanged;
        }
    }
}
