namespace VuzerAroved
{
    // Which parts of a character controller touched something during its last move; the bits are
    // the physics scene's controller's. Grounded means exactly that BelowFlag is set.
    [System.Flags]
    public enum CollisionFlags
    {
        NoCollisionFlags = 0,
        SidesFlag = 1,
        AboveFlag = 2,
        BelowFlag = 4,
    }
}
