using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    [Flags]
    public enum MovieClipFlag : byte { None = 0, updateWhenOffscreen = 0x1, startPlaying = 0x2, overrideTimeScale = 0x4, flipY = 0x8 }

    // The authoring component scenes place: an asset and the skeleton, skin and animation by
    // name. At run time it hands its settings to a RuntimeMovieClip and removes itself; while
    // the world is not playing it draws a preview through a hidden system of its own.
    [ExecuteInEditMode]
    public class MovieClip : RezuZarozuzer
    {
        public const string PreviewObjectPrefix = "MovieClip Preview ";
        public const string PreviewMeshPrefix = "MovieClip Preview Mesh ";
        public const string PreviewHostName = "MovieClip Preview System";
        const HideFlags Hidden = (HideFlags)61;

        public RData asset = new RData();
        public string skeletonName = "";
        public string skinName = "";
        public string animationName = "";
        public string shaderName = "";
        public float timeScale = 1f;
        public short playTimes = -1;
        public MovieClipFlag flags;

        [NonSerialized] byte m_SkelId, m_SkinId, m_AnimId;
        [NonSerialized] MeshRenderer m_MeshRenderer;
        [NonSerialized] int previewKeySkeleton = -1, previewKeyAnimation = -1;
        [NonSerialized] RuntimeMovieClip previewSkeleton;
        [NonSerialized] GameObject previewObject;
        // Set when this component's own load took a use of the asset: only that use is given back.
        [NonSerialized] bool m_LoadTaken;

        static MovieClipSystem previewSystem;
        static GameObject previewHost;

        public byte skelId { get { return m_SkelId; } }
        public byte skinId { get { return m_SkinId; } }
        public byte animId { get { return m_AnimId; } }
        public MeshRenderer meshRenderer { get { return m_MeshRenderer; } }
        public static MovieClipSystem PreviewSystem { get { return previewSystem; } }

        // The asset the reference points to. While playing only an asset already loaded counts:
        // reading it must not load it synchronously behind the asynchronous load of Awake.
        public MovieClipAsset editorAsset
        {
            get
            {
                if (RData.IsNullOrEmpty(asset))
                    return null;
                if (MovieClipSystem.Playing)
                    return asset.IsLoaded ? RDataDictionary.GetRDataInstance(asset) as MovieClipAsset : null;
                return asset.target as MovieClipAsset;
            }
        }

        public bool updateWhenOffscreen { get { return Get(MovieClipFlag.updateWhenOffscreen); } set { Set(MovieClipFlag.updateWhenOffscreen, value); } }
        public bool startPlaying { get { return Get(MovieClipFlag.startPlaying); } set { Set(MovieClipFlag.startPlaying, value); } }
        public bool overrideTimeScale { get { return Get(MovieClipFlag.overrideTimeScale); } set { Set(MovieClipFlag.overrideTimeScale, value); } }
        public bool flipY { get { return Get(MovieClipFlag.flipY); } set { Set(MovieClipFlag.flipY, value); } }

        public bool Get(MovieClipFlag flag) { return (flags & flag) != 0; }

        public void Set(MovieClipFlag flag, bool on)
        {
            if (on) flags |= flag; else flags &= ~flag;
        }

        public void UpdateData(SkeletonInfo info, string skeletonName, string skinName, string animationName)
        {
            m_SkelId = info.skeletonDataId;
            m_SkinId = info.skinDataId;
            m_AnimId = info.animDataId;
            flipY = info.flipY;
            this.skeletonName = skeletonName;
            this.skinName = skinName;
            this.animationName = animationName;
        }

        public void Reset()
        {
            m_SkelId = m_SkinId = m_AnimId = 0;
            skeletonName = skinName = animationName = "";
            previewKeySkeleton = previewKeyAnimation = -1;
        }

        // Resolves the three names against the asset's library; an unknown one is reported and
        // leaves skeleton 0, skin 0, animation 0.
        public void UpdateDataId()
        {
            MovieClipAsset target = editorAsset;
            if (target == null || string.IsNullOrEmpty(skeletonName))
                return;
            MovieClipLibrary library = target.library;
            SkeletonData data = library.skeletonData;
            byte skeleton;
            if (!data.armatureIds.TryGetValue(skeletonName, out skeleton))
            {
                VuzerAroved.Debug.LogError(string.Format("MovieClip: no skeleton \"{0}\" in the library \"{1}\".", skeletonName, library.name), this);
                Reset();
                return;
            }
            ArmatureData armature = data.armatures[skeleton];
            byte skin, anim;
            if (!Lookup(armature.skinIds, "skin", skinName, out skin, library) || !Lookup(armature.animIds, "animation", animationName, out anim, library))
            {
                Reset();
                return;
            }
            m_SkelId = skeleton;
            m_SkinId = skin;
            m_AnimId = anim;
        }

        bool Lookup(Dictionary<string, byte> ids, string kind, string name, out byte id, MovieClipLibrary library)
        {
            if (ids != null && name != null && ids.TryGetValue(name, out id))
                return true;
            VuzerAroved.Debug.LogError(string.Format("MovieClip: no {0} \"{1}\" in the skeleton \"{2}\" of the library \"{3}\".",
                                         kind, name, skeletonName, library.name), this);
            id = 0;
            return false;
        }

        // Ids the library no longer has (an asset edited or replaced) fall back to 0.
        public void CheckIds()
        {
            MovieClipAsset target = editorAsset;
            if (target == null)
                return;
            SkeletonData data = target.library.skeletonData;
            int armatures = data.armatureIds != null ? data.armatureIds.Count : 0;
            if (m_SkelId >= armatures || data.armatures == null || m_SkelId >= data.armatures.Length)
            {
                Reset();
                return;
            }
            ArmatureData armature = data.armatures[m_SkelId];
            if (m_SkinId >= Count(armature.skinIds) || m_AnimId >= Count(armature.animIds))
                Reset();
        }

        static int Count(Dictionary<string, byte> ids) { return ids != null ? ids.Count : 0; }

        // ---- run time ----

        void Awake()
        {
            UpdateDataId();
            if (!MovieClipSystem.Playing)
            {
                previewKeySkeleton = previewKeyAnimation = -1;
                return;
            }
            if (RData.IsNullOrEmpty(asset))
            {
                VuzerAroved.Debug.LogWarning(string.Format("MovieClip on \"{0}\" has no asset; nothing is shown.", gameObject.name), gameObject);
                return;
            }
            RuntimeMovieClip runtime = gameObject.AddComponent<RuntimeMovieClip>();
            if (asset.IsLoaded)
                Init(runtime);
            else
                StartCoroutine(Load(runtime));
        }

        IEnumerator Load(RuntimeMovieClip runtime)
        {
            Coroutine loading = asset.Load();
            m_LoadTaken = loading != null;
            yield return loading;
            Init(runtime);
        }

        void Init(RuntimeMovieClip runtime)
        {
            MovieClipAsset target = asset.IsLoaded ? RDataDictionary.GetRDataInstance(asset) as MovieClipAsset : null;
            if (target == null || target.library == null)
            {
                VuzerAroved.Debug.LogError(string.Format("MovieClip on \"{0}\": the asset {1} is no skeleton library.", gameObject.name, asset), this);
                return;
            }
            // The names are resolved again now that the asset is here: an asset that was not
            // loaded at Awake left the ids unresolved.
            UpdateDataId();
            if (runtime != null)
                runtime.Init(target, this);
            Destroy(this);
        }

        void OnDestroy()
        {
            if (!MovieClipSystem.Playing)
                CleanUpPreview();
            if (m_LoadTaken && !RData.IsNullOrEmpty(asset))
                asset.Dispose();
            m_LoadTaken = false;
        }

        // ---- edit-time preview ----

        void Update()
        {
            if (!MovieClipSystem.Playing)
                Preview(0, false);
        }

        void OnEnable()
        {
            if (previewObject != null)
                previewObject.SetActive(true);
        }

        void OnDisable()
        {
            if (previewObject != null)
                previewObject.SetActive(false);
        }

        // Draws the current frame of the preview; true while the preview animation plays.
        public bool Preview(float deltaTime, bool force)
        {
            MovieClipAsset target = editorAsset;
            if (target == null)
            {
                Reset();
                return false;
            }
            CheckIds();
            int k1 = m_SkelId, k2 = m_SkinId | m_AnimId << 16;
            bool keysChanged = k1 != previewKeySkeleton || k2 != previewKeyAnimation;
            if (!keysChanged && !force && m_MeshRenderer != null && !PreviewTransformChanged())
                return false;
            InitPreview();
            UpdatePreviewTransform();
            if (keysChanged || !previewSkeleton.isCreated)
            {
                // The component is kept and only its skeleton replaced: destroying it would take
                // the preview renderer on the same game object with it.
                if (previewSkeleton.isCreated)
                {
                    previewSystem.DeleteSkeleton(previewSkeleton.skeletonId);
                    DestroyPreviewMaterials();
                }
                previewSystem.CreateSkeleton(previewSkeleton, target.library, m_SkelId, m_SkinId,
                                             m_MeshRenderer.GetComponent<MeshFilter>().sharedMesh, m_MeshRenderer);
                previewKeySkeleton = k1;
                previewKeyAnimation = k2;
            }
            ushort id = previewSkeleton.skeletonId;
            previewSystem.EnableSkeleton(id);
            if (!previewSystem.IsPlaying(id))
                previewSystem.GotoAndPlay(id, m_AnimId, 0, -1, -1);
            previewSystem.PreviewUpdate(deltaTime);
            previewSystem.DisableSkeleton(id);
            return previewSystem.IsPlaying(id);
        }

        void InitPreview()
        {
            if (m_MeshRenderer == null)
            {
                string assetName = asset.name;
                previewObject = new GameObject(PreviewObjectPrefix + assetName);
                previewObject.hideFlags = Hidden;
                previewObject.SetActive(gameObject.activeInHierarchy);
                Mesh mesh = new Mesh();
                mesh.name = PreviewMeshPrefix + assetName;
                mesh.hideFlags = Hidden;
                mesh.MarkDynamic();
                m_MeshRenderer = CreateRenderer(previewObject, mesh);
                previewSkeleton = previewObject.AddComponent<RuntimeMovieClip>();
                previewSkeleton.hideFlags = Hidden;
                UpdatePreviewTransform();
            }
            if (previewHost == null)
            {
                previewHost = new GameObject(PreviewHostName);
                previewHost.hideFlags = Hidden;
                previewSystem = previewHost.AddComponent<MovieClipSystem>();
                previewSystem.hideFlags = Hidden;
                // Driven by Preview alone, never by the engine's frame.
                previewSystem.enabled = false;
                previewSystem.Init();
                MovieClipSystem.instance = previewSystem;
            }
            previewSkeleton.owner = previewSystem;
        }

        void PreviewPlacement(out Vector3 position, out Quaternion rotation, out Vector3 scale)
        {
            position = transform.position;
            rotation = transform.rotation;
            scale = transform.lossyScale;
            if (flipY)
                rotation = Quaternion.AngleAxis(180f, rotation * Vector3.up) * rotation;
        }

        bool PreviewTransformChanged()
        {
            if (previewObject == null)
                return true;
            Vector3 position, scale;
            Quaternion rotation;
            PreviewPlacement(out position, out rotation, out scale);
            Transform t = previewObject.transform;
            return t.localPosition != position || t.localRotation != rotation || t.localScale != scale;
        }

        void UpdatePreviewTransform()
        {
            if (previewObject == null)
                return;
            Vector3 position, scale;
            Quaternion rotation;
            PreviewPlacement(out position, out rotation, out scale);
            Transform t = previewObject.transform;
            t.localPosition = position;
            t.localRotation = rotation;
            t.localScale = scale;
        }

        // Edit-time materials belong to the preview's quads alone (they are not cached).
        void DestroyPreviewMaterials()
        {
            foreach (Material material in m_MeshRenderer.sharedMaterials)
                if (material != null)
                    DestroyImmediate(material);
            m_MeshRenderer.sharedMaterials = new Material[0];
        }

        // Everything the preview made, at once: nothing of it may outlive the component.
        void CleanUpPreview()
        {
            if (m_MeshRenderer != null)
            {
                DestroyPreviewMaterials();
                MeshFilter filter = m_MeshRenderer.GetComponent<MeshFilter>();
                if (filter != null)
                {
                    if (filter.sharedMesh != null)
                        DestroyImmediate(filter.sharedMesh);
                    DestroyImmediate(filter);
                }
                DestroyImmediate(m_MeshRenderer);
            }
            m_MeshRenderer = null;
            if (previewSkeleton != null && previewSkeleton.isCreated && previewSystem != null)
                previewSystem.DeleteSkeleton(previewSkeleton.skeletonId);
            previewSkeleton = null;
            if (previewObject != null)
                DestroyImmediate(previewObject);
            previewObject = null;
            previewKeySkeleton = previewKeyAnimation = -1;
        }

        // Tears the shared preview system down (tests, and a host leaving edit mode).
        public static void DestroyPreviewSystem()
        {
            if (previewHost != null)
                DestroyImmediate(previewHost);
            previewHost = null;
            previewSystem = null;
        }

        void OnDrawGizmos()
        {
            if (m_MeshRenderer == null)
                return;
            Transform t = m_MeshRenderer.transform;
            Gizmos.matrix = Matrix4x4.TRS(t.position, t.rotation, t.lossyScale);
            Gizmos.color = new Color(0, 1, 0, 0);
            Bounds bounds = m_MeshRenderer.GetComponent<MeshFilter>().sharedMesh.bounds;
            Gizmos.DrawCube(bounds.center, bounds.size);
        }

        public static MeshRenderer CreateRenderer(GameObject gameObject, Mesh mesh)
        {
            MeshFilter filter = gameObject.AddComponent<MeshFilter>();
            filter.hideFlags = Hidden;
            filter.sharedMesh = mesh;
            MeshRenderer renderer = gameObject.AddComponent<MeshRenderer>();
            renderer.hideFlags = Hidden;
            renderer.shadowCastingMode = VuzerAroved.Rendering.ShadowCastingMode.Off;
            renderer.receiveShadows = false;
            renderer.useLightProbes = false;
            renderer.reflectionProbeUsage = VuzerAroved.Rendering.ReflectionProbeUsage.Off;
            return renderer;
        }
    }
}
