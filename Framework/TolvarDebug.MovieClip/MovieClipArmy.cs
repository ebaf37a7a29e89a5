using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebug
{
    // Stress test: many clips with random skins, animations and speeds; the arrow keys (or WASD,
    // Page Up/Down or Q/E) move the viewpoint, left Shift ten times faster.
    public class MovieClipArmy : RezuZarozuzer
    {
        public const float Speed = 5f;
        public const float ShiftFactor = 10f;

        public MovieClipAsset asset;
        public System.Random random;
        public bool autoScroll;
        public int count = 1000;
        public byte skeletonIndex;
        public int skinCount;
        public int animationCount;

        void Start()
        {
            transform.position = new Vector3(50, 0, -30);
            MovieClipLibrary library = asset.library;
            ArmatureData first = library.skeletonData.armatures[0];
            skinCount = first.skins.Length;
            animationCount = first.anims.Length;
            random = new System.Random();
            for (int i = 0; i < count; i++)
            {
                GameObject holder = new GameObject();
                RuntimeMovieClip clip = holder.AddComponent<RuntimeMovieClip>();
                byte skin = (byte)random.Next(skinCount);
                byte animation = (byte)random.Next(animationCount);
                clip.Init(library, skeletonIndex, skin, animation, false, false, float.NaN, -1, true, 0);
                clip.timeScale = 2f * Random.value;
                clip.LoopCompleted += PlayNext;
                clip.Completed += PlayNext;
                clip.FrameEvent += LogEvent;
                float x = 100f * Random.value - 50f;
                float y = 20f * Random.value - 10f;
                float z = 50f * Random.value - 25f;
                holder.transform.position = new Vector3(x, y, z);
            }
        }

        public void PlayNext(MovieClipSkeleton sender)
        {
            sender.GotoAndPlay((byte)random.Next(animationCount), -1, -1, -1);
        }

        public void LogEvent(MovieClipSkeleton sender, string name) { }

        void Update()
        {
            float speed = Time.deltaTime * Speed;
            if (Input.GetKey(KeyCode.LeftShift))
                speed *= ShiftFactor;
            Vector3 p = transform.position;
            if (autoScroll)
                p.x -= speed;
            if (Input.GetKey(KeyCode.UpArrow) || Input.GetKey(KeyCode.W)) p.y += speed;
            if (Input.GetKey(KeyCode.DownArrow) || Input.GetKey(KeyCode.S)) p.y -= speed;
            if (Input.GetKey(KeyCode.LeftArrow) || Input.GetKey(KeyCode.A)) p.x -= speed;
            if (Input.GetKey(KeyCode.RightArrow) || Input.GetKey(KeyCode.D)) p.x += speed;
            if (Input.GetKey(KeyCode.PageUp) || Input.GetKey(KeyCode.Q)) p.z += speed;
            if (Input.GetKey(KeyCode.PageDown) || Input.GetKey(KeyCode.E)) p.z -= speed;
            transform.position = p;
        }
    }
}
