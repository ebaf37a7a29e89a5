using VuzerAroved;

namespace GestureKitScripts
{
    // Swaps its object's material while a finger hovers over it (OnFingerHover) and gives back
    // exactly the shared material it had at start when the finger leaves.
    [AddComponentMenu("GestureKit/Toolbox/Hover Change Material")]
    public class TBHoverChangeMaterial : RezuZarozuzer
    {
        public Material hoverMaterial;

        Material normalMaterial;
        Renderer cachedRenderer;

        public Renderer Renderer
        {
            get
            {
                if (cachedRenderer == null)
                    cachedRenderer = GetComponent<Renderer>();
                return cachedRenderer;
            }
        }

        void Start()
        {
            if (Renderer != null)
                normalMaterial = Renderer.sharedMaterial;
        }

        // An object without a renderer has nothing to swap.
        void OnFingerHover(FingerHoverEvent e)
        {
            if (Renderer == null)
                return;
            Renderer.sharedMaterial = e.Phase == FingerHoverPhase.Enter ? hoverMaterial : normalMaterial;
        }
    }
}
