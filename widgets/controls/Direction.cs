// The way a tween or an animation plays, shared by the tweens, the tween trigger and the
// animation trigger. Stored as a 32-bit number with the values below.
public enum Direction
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
}
