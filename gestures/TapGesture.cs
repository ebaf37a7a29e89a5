namespace GestureKitScripts
{
    public class TapGesture : DiscreteGesture
    {
        public int Taps;
        // The required fingers are all down in this update / were in the previous one.
        public bool FingersDown;
        public bool WasDown;
        public float LastDownTime;
        // The gesture's start time before the first tap.
        public float LastTapTime;
    }
}
