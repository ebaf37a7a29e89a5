using VuzerAroved;

namespace DerudContent
{
    // Presses the animation scene's button at frame 30: sets its animator's Pressed trigger,
    // which cross-fades the controller from Normal into Pressed and, at its end, back.
    public class AnimatorButtonPress : RezuZarozuzer
    {
        public int pressAtFrame = 30;

        void Update()
        {
            if (Time.frameCount != pressAtFrame)
                return;
            GetComponent<Animator>().SetTrigger("Pressed");
            Debug.Log("AnimatorButtonPress: Pressed at frame " + Time.frameCount);
        }
    }
}
