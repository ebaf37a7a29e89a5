using VuzerAroved;

namespace GestureKitScripts
{
    // The last pick of a gesture or finger: what the 2D or the 3D query hit.
    public struct ScreenRaycastData
    {
        public bool Is2D;
        public RaycastHit Hit;
        public RaycastHit2D Hit2D;

        public GameObject GameObject
        {
            get
            {
                if (Is2D)
                    return Hit2D.collider != null ? Hit2D.collider.gameObject : null;
                return Hit.collider != null ? Hit.collider.gameObject : null;
            }
        }
    }
}
