using System;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // The scene component that shows one figure from three asset references (atlas data, atlas
    // texture, animation): built and drawn once in the editor, animated and redrawn every frame
    // while the game plays, with the figure's playback and attachment calls as its own. Every
    // call first makes the figure when it is missing and does nothing when that fails.
    [RequireComponent(typeof(MeshFilter))]
    [RequireComponent(typeof(MeshRenderer))]
    [ExecuteInEditMode]
    public class MultiSpriteBehavior : DerudBehaviour
    {
        static DefaultLogWrapper s_Logger;

        [SerializeField] bool m_PlayOnStart = true;
        [SerializeField] RData m_AtlasRData;
        [SerializeField] RData m_AtlasTextureRData;
        [SerializeField] RData m_AnimRData;
        [SerializeField] PlayMode m_PlayMode = PlayMode.Loop;
        [SerializeField] float m_AnimTimeScale = 1f;
        [NonSerialized] Mesh m_Mesh;
        [NonSerialized] MultiSprite m_MultiSprite;

        public bool PlayOnStart { get { return m_PlayOnStart; } set { m_PlayOnStart = value; } }
        public RData AtlasRData { get { return m_AtlasRData; } set { m_AtlasRData = value; } }
        public RData AtlasTextureRData { get { return m_AtlasTextureRData; } set { m_AtlasTextureRData = value; } }
        public RData AnimRData { get { return m_AnimRData; } set { m_AnimRData = value; } }
        public PlayMode PlayMode { get { return m_PlayMode; } set { m_PlayMode = value; } }
        public float AnimTimeScale { get { return m_AnimTimeScale; } }
        public MultiSprite MultiSprite { get { return m_MultiSprite; } }
        public Mesh Mesh { get { return m_Mesh; } }

        void Awake()
        {
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(typeof(MultiSpriteBehavior));
            Init();
        }

        void Start()
        {
            if (m_PlayOnStart && Application.isPlaying)
                Play(m_PlayMode);
        }

        void Update()
        {
            if (!Application.isPlaying || m_MultiSprite == null)
                return;
            m_MultiSprite.UpdateAnim();
            m_MultiSprite.Draw();
        }

        new void OnDestroy()
        {
            MeshFilter filter = GetComponent<MeshFilter>();
            if (filter != null)
                filter.mesh = null;
            m_Mesh = null;
            if (m_MultiSprite != null)
                m_MultiSprite.Destroy();
            m_MultiSprite = null;
            base.OnDestroy();
        }

        // ---- Making the figure --------------------------------------------------------------

        public bool Init()
        {
            if (!RData.ContainsData(m_AtlasRData) || !RData.ContainsData(m_AtlasTextureRData) || !RData.ContainsData(m_AnimRData))
                return false;
            MultiSprite made = Prepare();
            made.Init(GetComponent<MeshRenderer>(), m_Mesh, m_AtlasRData, m_AtlasTextureRData, m_AnimRData);
            Finish(made);
            float scale = MultiSprite.ResolutionScale();
            if (scale != 1f)
                transform.localScale = transform.localScale * scale;
            return true;
        }

        public bool Init(RData atlas, RData texture, RData anim)
        {
            m_AtlasRData = atlas;
            m_AtlasTextureRData = texture;
            m_AnimRData = anim;
            return Init();
        }

        public bool Init(TextureAtlas atlas, RData anim)
        {
            if (atlas == null || !RData.ContainsData(anim))
                return false;
            MultiSprite made = Prepare();
            made.Init(GetComponent<MeshRenderer>(), m_Mesh, atlas, anim);
            Finish(made);
            return true;
        }

        public bool Init(TextureAtlas atlas, AnimInfo info)
        {
            if (atlas == null || info == null)
                return false;
            MultiSprite made = Prepare();
            made.Init(GetComponent<MeshRenderer>(), m_Mesh, atlas, info);
            Finish(made);
            return true;
        }

        MultiSprite Prepare()
        {
            if (m_Mesh == null)
            {
                m_Mesh = new Mesh();
                m_Mesh.MarkDynamic();
                GetComponent<MeshFilter>().mesh = m_Mesh;
            }
            if (m_MultiSprite != null)
                m_MultiSprite.Destroy();
            m_MultiSprite = null;
            return new MultiSprite();
        }

        // Unless it is about to play, the figure is drawn once now, so its first frame shows.
        void Finish(MultiSprite made)
        {
            m_MultiSprite = made;
            if (!(m_PlayOnStart && Application.isPlaying))
                made.Draw();
        }

        bool ValidateInit()
        {
            if (m_MultiSprite != null)
                return true;
            if (!Init())
                s_Logger.ErrorFormat(MultiSpriteTexts.InitFailed, m_AtlasRData, m_AtlasTextureRData, m_AnimRData);
            return m_MultiSprite != null;
        }

        // ---- Playback -----------------------------------------------------------------------

        public void Play(PlayMode mode)
        {
            if (!ValidateInit())
                return;
            m_PlayMode = mode;
            m_MultiSprite.SetAnimTimeScale(m_AnimTimeScale);
            m_MultiSprite.Play(mode);
        }

        public bool Play(RData anim, PlayMode mode)
        {
            if (!ValidateInit())
                return false;
            m_PlayMode = mode;
            bool played = m_MultiSprite.Play(anim, mode);
            m_AnimRData = m_MultiSprite.CurrentAnimRData;
            return played;
        }

        public bool Play(string animName, PlayMode mode)
        {
            if (!ValidateInit())
                return false;
            m_PlayMode = mode;
            bool played = m_MultiSprite.Play(animName, mode);
            m_AnimRData = m_MultiSprite.CurrentAnimRData;
            return played;
        }

        public bool Play(AnimInfo info, PlayMode mode)
        {
            if (!ValidateInit())
                return false;
            m_PlayMode = mode;
            return m_MultiSprite.Play(info, mode);
        }

        public bool Play(string path, string animName, PlayMode mode)
        {
            if (!ValidateInit())
                return false;
            m_PlayMode = mode;
            return m_MultiSprite.Play(path, animName, mode);
        }

        public bool Play(string path, RData anim, PlayMode mode)
        {
            if (!ValidateInit())
                return false;
            m_PlayMode = mode;
            return m_MultiSprite.Play(path, anim, mode);
        }

        public bool Play(string path, AnimInfo info, PlayMode mode)
        {
            if (!ValidateInit())
                return false;
            m_PlayMode = mode;
            return m_MultiSprite.Play(path, info, mode);
        }

        public void Pause() { if (ValidateInit()) m_MultiSprite.Pause(); }
        public bool Pause(string path) { return ValidateInit() && m_MultiSprite.Pause(path); }
        public void Resume() { if (ValidateInit()) m_MultiSprite.Resume(); }
        public bool Resume(string path) { return ValidateInit() && m_MultiSprite.Resume(path); }
        public void Stop() { if (ValidateInit()) m_MultiSprite.Stop(); }
        public bool Stop(string path) { return ValidateInit() && m_MultiSprite.Stop(path); }

        public void AddFirstFrameTriggeredEvent(Action handler) { if (ValidateInit()) m_MultiSprite.AddFirstFrameTriggeredEvent(handler); }
        public bool AddFirstFrameTriggeredEvent(string path, Action handler) { return ValidateInit() && m_MultiSprite.AddFirstFrameTriggeredEvent(path, handler); }
        public void RemoveFirstFrameTriggeredEvent(Action handler) { if (ValidateInit()) m_MultiSprite.RemoveFirstFrameTriggeredEvent(handler); }
        public bool RemoveFirstFrameTriggeredEvent(string path, Action handler) { return ValidateInit() && m_MultiSprite.RemoveFirstFrameTriggeredEvent(path, handler); }
        public void AddLastFrameTriggeredEvent(Action handler) { if (ValidateInit()) m_MultiSprite.AddLastFrameTriggeredEvent(handler); }
        public bool AddLastFrameTriggeredEvent(string path, Action handler) { return ValidateInit() && m_MultiSprite.AddLastFrameTriggeredEvent(path, handler); }
        public void RemoveLastFrameTriggeredEvent(Action handler) { if (ValidateInit()) m_MultiSprite.RemoveLastFrameTriggeredEvent(handler); }
        public bool RemoveLastFrameTriggeredEvent(string path, Action handler) { return ValidateInit() && m_MultiSprite.RemoveLastFrameTriggeredEvent(path, handler); }

        public ushort GetCurrentFrame() { return ValidateInit() ? m_MultiSprite.GetCurrentFrame() : (ushort)0; }
        public ushort GetCurrentFrame(string path) { return ValidateInit() ? m_MultiSprite.GetCurrentFrame(path) : (ushort)0; }
        public int GetFrameCount() { return ValidateInit() ? m_MultiSprite.GetFrameCount() : 0; }
        public int GetFrameCount(string path) { return ValidateInit() ? m_MultiSprite.GetFrameCount(path) : 0; }

        public void SetAnimTimeScale(float scale)
        {
            if (!ValidateInit())
                return;
            m_AnimTimeScale = scale;
            m_MultiSprite.SetAnimTimeScale(scale);
        }

        public bool SetAnimTimeScale(string path, float scale) { return ValidateInit() && m_MultiSprite.SetAnimTimeScale(path, scale); }

        public bool SetFrame(ushort frame) { return ValidateInit() && m_MultiSprite.SetAnimPosition(frame); }
        public bool SetFrame(string path, ushort frame) { return ValidateInit() && m_MultiSprite.SetAnimPosition(path, frame); }

        // ---- Attachments --------------------------------------------------------------------

        public bool AttachMultiSprite(string path, RData atlas, RData texture, RData anim)
        {
            if (!ValidateInit())
                return false;
            MultiSprite child = new MultiSprite();
            child.Init(GetComponent<MeshRenderer>(), m_Mesh, atlas, texture, anim);
            return Attach(path, child);
        }

        public bool AttachMultiSprite(string path, TextureAtlas atlas, RData anim)
        {
            if (!ValidateInit())
                return false;
            MultiSprite child = new MultiSprite();
            child.Init(GetComponent<MeshRenderer>(), m_Mesh, atlas, anim);
            return Attach(path, child);
        }

        public bool AttachMultiSprite(string path, TextureAtlas atlas, AnimInfo info)
        {
            if (!ValidateInit())
                return false;
            MultiSprite child = new MultiSprite();
            child.Init(GetComponent<MeshRenderer>(), m_Mesh, atlas, info);
            return Attach(path, child);
        }

        public bool AttachMultiSprite(string path, Sprite sprite, Material material)
        {
            return ValidateInit() && Attach(path, new AttachSprite(sprite, material));
        }

        public bool AttachMultiSprite(string path, GameObject obj, float depth)
        {
            if (!ValidateInit() || obj == null)
                return false;
            obj.transform.ChangeParentExt(transform, false);
            return Attach(path, new AttachGameObject(obj.transform, depth));
        }

        // A child the path does not take is released again, so its atlas and animation uses
        // are given back.
        bool Attach(string path, AbstractMultiSpriteAttachable child)
        {
            if (m_MultiSprite.AttachMultiSprite(path, child))
                return true;
            child.Destroy();
            return false;
        }

        public bool DetachMultiSprite(string path) { return ValidateInit() && m_MultiSprite.DetachMultiSprite(path); }

        public bool SetAttachPointColor(string path, Color color) { return ValidateInit() && m_MultiSprite.SetAttachPointColor(path, color); }

        public void SetMultiSpriteColor(Color color, bool recursive)
        {
            if (m_MultiSprite != null)
                m_MultiSprite.SetOverrideColorEffect(color, recursive);
        }

        public void Clear()
        {
            if (m_MultiSprite != null)
            {
                m_MultiSprite.ClearDraw();
                m_MultiSprite.Destroy();
                m_MultiSprite = null;
            }
            m_AtlasRData = null;
            m_AtlasTextureRData = null;
            m_AnimRData = null;
            if (m_Mesh != null)
            {
                GetComponent<MeshFilter>().mesh = null;
                DestroyImmediate(m_Mesh);
                m_Mesh = null;
            }
        }
    }
}
