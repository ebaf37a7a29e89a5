namespace VuzerAroved
{
    // The script side of the engine's colliders, as far as the collision records need it: the
    // wrapper type that records and messages carry. Its members come with the collider classes.
    public class Collider : Component
    {
    }
}
