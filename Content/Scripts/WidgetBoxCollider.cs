using VuzerAroved;

namespace DerudContent
{
    // What the widget toolkit does for every touchable widget: at start the game object gets a
    // box collider of the widget's size, a trigger unless the widget is solid.
    public class WidgetBoxCollider : RezuZarozuzer
    {
        public Vector3 size = Vector3.one;
        public bool isTrigger = true;

        void Awake()
        {
            BoxCollider box = gameObject.AddComponent<BoxCollider>();
            box.size = size;
            box.isTrigger = isTrigger;
        }
    }
}
