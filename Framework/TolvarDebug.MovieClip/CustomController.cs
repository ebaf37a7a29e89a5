using System.Collections;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebug
{
    // Sample controller: two bones and four cells of two atlases looked up by name, and a flag
    // flipped every 2 seconds.
    public class CustomController : RezuZarozuzer
    {
        public static readonly string[] BoneNames = { "head", "body" };
        public static readonly string[,] CellNames = { { "head_a", "head_b" }, { "body_a", "body_b" } };
        public const float Period = 2f;

        public MovieClipAsset secondAsset;
        public RuntimeMovieClip clip;
        public byte[] boneIds = new byte[2];
        public ushort[,] cellIds = new ushort[2, 2];
        public MCTextureAtlas[] atlases = new MCTextureAtlas[2];
        public bool swapped;

        void Start()
        {
            clip = GetComponent<RuntimeMovieClip>();
            MovieClipSystem unused = MovieClipSystem.instance;
            boneIds[0] = clip.GetBoneId(BoneNames[0]);
            boneIds[1] = clip.GetBoneId(BoneNames[1]);
            atlases[0] = clip.library.atlas;
            atlases[1] = secondAsset.library.atlas;
            for (int i = 0; i < 2; i++)
                for (int a = 0; a < 2; a++)
                    cellIds[i, a] = atlases[a].regionIds[CellNames[i, a]];
            StartCoroutine(Run());
        }

        IEnumerator Run()
        {
            WaitForSeconds wait = new WaitForSeconds(Period);
            while (true)
            {
                yield return wait;
                swapped = !swapped;
            }
        }
    }
}
