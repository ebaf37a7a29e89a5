using VuzerAroved;

namespace DerudTests
{
    // A frame of character moves from script code: each controller of the array moved once by a
    // small step that alternates direction, so they stay on their floor run after run.
    public static class ControllerBenchmarkLoops
    {
        static int s_Frame;

        public static int MoveEach(CharacterController[] controllers, int count)
        {
            Vector3 motion = new Vector3((s_Frame++ & 1) == 0 ? 0.01f : -0.01f, -0.01f, 0);
            int flags = 0;
            for (int i = 0; i < count; ++i)
                flags |= (int)controllers[i].Move(motion);
            return flags;
        }
    }
}
