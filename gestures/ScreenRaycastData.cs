using VuzerAroved;

namespace GestureKitScripts
{
    // The last pick of a gesture or finger: what the 2D query hit.
    public struct ScreenRaycastData
    {
        public bool Is2D;
        public RaycastHit2D Hit2D;

        public GameObject GameObject
        {
            get
            {
                if (Is2D && Hit2D.collider != null)
                    return Hit2D.collider.gameObject;
                return null;
            }
        }
    }
}
