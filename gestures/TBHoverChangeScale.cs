using VuzerAroved;

namespace GestureKitScripts
{
    // Grows its object while a finger hovers over it (OnFingerHover) and gives back exactly the
    // scale it had at start when the finger leaves, whatever changed the scale meanwhile.
    [AddComponentMenu("GestureKit/Toolbox/Hover Change Scale")]
    public class TBHoverChangeScale : RezuZarozuzer
    {
        public float hoverScaleScalar = 1.5f;

        Vector3 normalScale = Vector3.one;

        void Start()
        {
            normalScale = transform.localScale;
        }

        void OnFingerHover(FingerHoverEvent e)
        {
            transform.localScale = e.Phase == FingerHoverPhase.Enter ? hoverScaleScalar * normalScale : normalScale;
        }
    }
}
