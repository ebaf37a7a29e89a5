using System.Collections;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebug
{
    // Sample controller: plays a fixed list of animations and steps the clip every half second.
    public class SequenceController : RezuZarozuzer
    {
        public static readonly string[] AnimationNames = { "idle", "walk", "run", "jump", "fall", "land" };
        public static readonly string[] CellNames = { "face_0", "face_1", "face_2", "face_3" };
        public const string BoneName = "head";
        public const int MinLoops = 3;
        public const float Step = 0.5f;

        public RuntimeMovieClip clip;
        public string[] animationNames = (string[])AnimationNames.Clone();
        public int boneId;
        public ushort[] cellIds = new ushort[4];
        public int sequenceIndex;
        static TolvarEngine.MovieClip.EventHandler startedHandler;

        void Start()
        {
            StartCoroutine(Tick());
            clip = GetComponent<RuntimeMovieClip>();
            if (startedHandler == null)
                startedHandler = c => Debug.Log(MovieClipDebugTexts.SequenceStarted);
            clip.Started += startedHandler;
            clip.GotoAndPlay(animationNames[sequenceIndex], -1, -1, -1);
            sequenceIndex++;
            var regions = clip.library.atlas.regionIds;
            for (int i = 0; i < cellIds.Length; i++)
                cellIds[i] = regions[CellNames[i]];
            boneId = clip.GetBoneId(BoneName);
        }

        public void OnLoopCompleted(MovieClipSkeleton sender, int loops)
        {
            if (loops < MinLoops)
                return;
            if (sequenceIndex >= animationNames.Length)
                sequenceIndex = 0;
            clip.GotoAndPlay(animationNames[sequenceIndex], -1, -1, -1);
            sequenceIndex++;
        }

        IEnumerator Tick()
        {
            while (true)
            {
                yield return new WaitForSeconds(Step);
                if (sequenceIndex >= cellIds.Length)
                    sequenceIndex = 0;
                clip.NextAnim(-1, -1, -1);
            }
        }
    }
}
