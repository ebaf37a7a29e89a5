using VuzerAroved;

namespace GestureKitScripts
{
    // Scales its object with the pinches it is sent (OnPinch): the ideal amount moves by
    // `sensitivity` per centimetre of gap, and the applied amount approaches it each frame.
    // Both stay within the bounds. Main thread.
    [AddComponentMenu("GestureKit/Toolbox/Pinch To Scale")]
    public class TBPinchToScale : RezuZarozuzer
    {
        public Vector3 axisFactors = Vector3.one;
        public float minScaleAmount = 0.5f;
        public float maxScaleAmount = 2f;
        public float sensitivity = 1f;
        public float smoothingSpeed = 12f;
        public Vector3 baseScale = Vector3.one;

        float idealScaleAmount = 1f;
        float scaleAmount = 1f;

        public float IdealScaleAmount
        {
            get { return idealScaleAmount; }
            set { idealScaleAmount = Mathf.Clamp(value, minScaleAmount, maxScaleAmount); }
        }

        public float ScaleAmount
        {
            get { return scaleAmount; }
            set
            {
                float amount = Mathf.Clamp(value, minScaleAmount, maxScaleAmount);
                if (amount == scaleAmount)
                    return;
                scaleAmount = amount;
                transform.localScale = new Vector3(amount * baseScale.x * axisFactors.x, amount * baseScale.y * axisFactors.y, amount * baseScale.z * axisFactors.z);
            }
        }

        void Start()
        {
            baseScale = transform.localScale;
            IdealScaleAmount = ScaleAmount;
        }

        void Update()
        {
            if (smoothingSpeed > 0f)
                ScaleAmount = Mathf.Lerp(scaleAmount, idealScaleAmount, Time.deltaTime * smoothingSpeed);
            else
                ScaleAmount = idealScaleAmount;
        }

        void OnPinch(PinchGesture gesture)
        {
            IdealScaleAmount += sensitivity * gesture.Delta.Centimeters();
        }
    }
}
