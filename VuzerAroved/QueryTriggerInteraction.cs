namespace VuzerAroved
{
    // Whether a physics query hits trigger colliders; UseGlobal follows the physics settings.
    public enum QueryTriggerInteraction
    {
        UseGlobal = 0,
        Ignore = 1,
        Collide = 2,
    }
}
