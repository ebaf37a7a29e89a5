namespace AppUI
{
    // The state of one tween's runs in the tween component.
    public class RunningTween
    {
        public bool IsPlaying;
        public bool IsPaused;
        public bool StopRequested;
        public float Percent;
        public float Delay;
        public float LastTime;

        public RunningTween(float percent, float delay)
        {
            Percent = percent;
            Delay = delay;
        }
    }
}
