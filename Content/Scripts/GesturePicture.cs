using GestureKitScripts;
using VuzerAroved;

namespace DerudContent
{
    // The image picker's road in the gesture scene: a pinch scales the picture by its gap change
    // (pixels, against the gap it began with), a twist turns it by the twist's rotation, and a
    // swipe, a tap and a drawn shape are named in the log. One line per event, so the run shows
    // what the kit recognised.
    public class GesturePicture : RezuZarozuzer
    {
        // Pixels of gap change that double the picture's size.
        public float pixelsPerDoubling = 200f;
        // Bounds of the picture's width, in world units.
        public float minScale = 0.25f;
        public float maxScale = 4f;

        void OnPinch(PinchGesture gesture)
        {
            if (gesture.Phase == ContinuousGesturePhase.Updated)
            {
                Vector3 scale = transform.localScale;
                float factor = 1f + gesture.Delta / pixelsPerDoubling;
                float width = Mathf.Clamp(scale.x * factor, minScale, maxScale);
                // The picture keeps its proportions.
                transform.localScale = new Vector3(width, scale.y * width / scale.x, scale.z);
            }
            Debug.Log("GesturePicture: pinch " + gesture.Phase + " delta " + gesture.Delta.ToString("F1") + " gap " + gesture.Gap.ToString("F1"));
        }

        void OnTwist(TwistGesture gesture)
        {
            if (gesture.Phase == ContinuousGesturePhase.Updated)
                transform.Rotate(0f, 0f, gesture.DeltaRotation);
            Debug.Log("GesturePicture: twist " + gesture.Phase + " delta " + gesture.DeltaRotation.ToString("F1") + " total " + gesture.TotalRotation.ToString("F1"));
        }

        void OnSwipe(SwipeGesture gesture)
        {
            Debug.Log("GesturePicture: swipe " + gesture.Direction + " move " + gesture.Move);
        }

        void OnTap(TapGesture gesture)
        {
            Debug.Log("GesturePicture: tap at " + gesture.Position);
        }

        void OnCustomGesture(PointCloudGesture gesture)
        {
            string shape = gesture.RecognizedTemplate != null ? gesture.RecognizedTemplate.name : "nothing";
            Debug.Log("GesturePicture: drawn " + shape + " score " + gesture.MatchScore.ToString("F2"));
        }
    }
}
