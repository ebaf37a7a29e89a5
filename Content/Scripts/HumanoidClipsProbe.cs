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
            StringBuilder line = new StringBuilder("HumanoidClipsProbe:");
            Animator animator = GetComponent<Animator>();
            RuntimeAnimatorController controller = animator != null ? animator.runtimeAnimatorController : null;
            if (controller == null)
            {
                Debug.Log(line.Append(" no controller").ToString());
                return;
            }
            CultureInfo c = CultureInfo.InvariantCulture;
            foreach (AnimationClip clip in controller.animationClips)
                line.Append(' ').Append(clip.name).Append(clip.isLooping ? " loops over " : " plays once over ")
                    .Append(clip.averageDuration.ToString("0.00", c)).Append(" s");
            Debug.Log(line.ToString());
        }
    }
}
