// What the tween and animation triggers do around a play; stored as 32-bit numbers.

// What to do when the object to play is inactive: any value other than EnableThenPlay does nothing.
public enum EnableCondition
{
    DoNothing = 0,
    EnableThenPlay = 1,
}

// When to deactivate the played object: the non-zero values equal the Direction the play must
// have ended in.
public enum DisableCondition
{
    DisableAfterReverse = -1,
    DoNotDisable = 0,
    DisableAfterForward = 1,
}
