namespace VuzerAroved
{
    // Whether a physics query hits trigger colliders; UseGlobal follows Physics.queriesHitTriggers.
    public enum QueryTriggerInteraction
    {
        UseGlobal = 0,
        IgnoreTriggers = 1,
        HitTriggers = 2,
    }
}
