using System.Globalization;
using System.Text;
using VuzerAroved;

namespace DerudContent
{
    // Logs one line, when the scene starts, of how the player plays the clips of the animator
    // beside it: for each clip whether it loops and over how long its muscle clip runs.
    public class HumanoidClipsProbe : RezuZarozuzer
    {
        void Start()
        {
            Debug.Log("HumanoidClipsProbe:" + DescribeClips(GetComponent<Animator>()));
        }

        // " no controller", or for each of the controller's clips " NAME loops over D s" (or
        // "plays once over"), D the length of its muscle clip: 0 for a clip without one.
        public static string DescribeClips(Animator animator)
        {
            RuntimeAnimatorController controller = animator != null ? animator.runtimeAnimatorController : null;
            if (controller == null)
                return " no controller";
            StringBuilder line = new StringBuilder();
            CultureInfo c = CultureInfo.InvariantCulture;
            foreach (AnimationClip clip in controller.animationClips)
                line.Append(' ').Append(clip.name).Append(clip.isLooping ? " loops over " : " plays once over ")
                    .Append(clip.averageDuration.ToString("0.00", c)).Append(" s");
            return line.ToString();
        }
    }
}
