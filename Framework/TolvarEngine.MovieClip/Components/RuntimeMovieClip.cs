using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // A skeleton with its own mesh renderer, created from a library; off screen it stops
    // updating unless told otherwise.
    [AddComponentMenu("")]
    public class RuntimeMovieClip : MovieClipSkeleton
    {
        public const string MeshName = "MovieClip Mesh";
        public EventHandler initialized;

        public bool updateWhenOffscreen
        {
            get { return Get(RuntimeMovieClipFlag.updateWhenOffscreen); }
            set { Set(RuntimeMovieClipFlag.updateWhenOffscreen, value); }
        }

        public ushort shaderId
        {
            get { return OwnerOrSystem.GetShaderId(skeletonId); }
            set { OwnerOrSystem.SetShaderId(skeletonId, value); }
        }

        MovieClipSystem OwnerOrSystem { get { return owner ?? system; } }

        // The settings of an authoring MovieClip over its loaded asset.
        public void Init(MovieClipAsset asset, MovieClip clip)
        {
            float scale = clip.overrideTimeScale ? clip.timeScale : float.NaN;
            ushort shader = string.IsNullOrEmpty(clip.shaderName) ? (ushort)0 : OwnerOrSystem.InitShaders(clip.shaderName, true);
            Init(asset.library, clip.skelId, clip.skinId, clip.animId, clip.flipY, clip.updateWhenOffscreen, scale,
                 clip.playTimes, clip.startPlaying, shader);
        }

        // The system argument lets tests and previews use a system of their own.
        public void Init(MovieClipLibrary library, byte skeletonDataId, byte skinId, byte animId, bool flipY,
                         bool updateWhenOffscreen, float timeScale, short playTimes, bool startPlaying, ushort shaderId,
                         MovieClipSystem target = null)
        {
            if (!isActiveAndEnabled)
            {
                VuzerAroved.Debug.LogError("A RuntimeMovieClip that is not active and enabled cannot be set up.", this);
                return;
            }
            if (isCreated)
            {
                VuzerAroved.Debug.LogError("This RuntimeMovieClip already has a skeleton.", this);
                return;
            }
            MovieClipSystem sys = target ?? system;
            MeshRenderer renderer = GetComponent<MeshRenderer>();
            Mesh mesh;
            if (renderer == null)
            {
                mesh = new Mesh();
                mesh.name = MeshName;
                mesh.MarkDynamic();
                renderer = CreateRenderer(gameObject, mesh);
            }
            else
            {
                mesh = GetComponent<MeshFilter>().sharedMesh;
            }
            sys.CreateSkeleton(this, sys.GetLibraryId(library), skeletonDataId, skinId, mesh, renderer);
            this.flipY = flipY;
            this.updateWhenOffscreen = updateWhenOffscreen;
            if (!float.IsNaN(timeScale))
                this.timeScale = timeScale;
            if (animId == 255)
                animId = 0;
            if (startPlaying)
                GotoAndPlay(animId, 0, -1, playTimes);
            else
                GotoAndStop(animId, 0, -1, 0, -1);
            this.shaderId = shaderId;
            if (initialized != null)
                initialized(this);
        }

        public static MeshRenderer CreateRenderer(GameObject gameObject, Mesh mesh)
        {
            return MovieClip.CreateRenderer(gameObject, mesh);
        }

        void OnBecameVisible()
        {
            if (!updateWhenOffscreen && isCreated && OwnerOrSystem != null)
                OwnerOrSystem.EnableSkeleton(skeletonId);
        }

        void OnBecameInvisible()
        {
            if (!updateWhenOffscreen && isCreated && OwnerOrSystem != null)
                OwnerOrSystem.DisableSkeleton(skeletonId);
        }

        protected override void OnDestroy()
        {
            base.OnDestroy();
            MeshRenderer renderer = GetComponent<MeshRenderer>();
            if (renderer != null)
                Destroy(renderer);
            MeshFilter filter = GetComponent<MeshFilter>();
            if (filter != null)
                Destroy(filter);
        }
    }

    public class MovieClipRef : RezuZarozuzer
    {
        public RuntimeMovieClip movieClip;

        void Start()
        {
            movieClip = GetComponent<RuntimeMovieClip>();
            if (movieClip == null)
                VuzerAroved.Debug.LogWarning("No RuntimeMovieClip on this game object.", this);
        }
    }
}
