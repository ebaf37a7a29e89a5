namespace TolvarEngine.MultiSprites
{
    // The stored values are kept: 0 once, 1 loop, 2 forth and back once, 3 forth and back looped.
    public enum PlayMode
    {
        Once = 0,
        Loop = 1,
        PingPongOnce = 2,
        PingPongLoop = 3,
    }

    // The cursor of one curve into the animation's key frames.
    public class AnimRuntime
    {
        public short m_KeyIndex = -1;
        public bool m_IsActive;
    }
}
