using VuzerAroved;

namespace DerudContent
{
    // Presses the animation scene's button at frame 30: sets its animator's Pressed trigger,
    // which cross-fades the controller from Normal into Pressed and, at its end, back.
    public class AnimatorButtonPress : RezuZarozuzer
    {
        public int pressAtFrame = 30;

        // How the player plays the button's clips, as the walker's are told.
        void Start()
        {
            Debug.Log("AnimatorButtonPress: clips" + HumanoidClipsProbe.DescribeClips(GetComponent<Animator>()));
        }

        void Update()
        {
            if (Time.frameCount != pressAtFrame)
                return;
            GetComponent<Animator>().SetTrigger("Pressed");
            Debug.Log("AnimatorButtonPress: Pressed at frame " + Time.frameCount);
        }
    }
}
