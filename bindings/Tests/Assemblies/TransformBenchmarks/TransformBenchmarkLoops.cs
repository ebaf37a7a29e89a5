using VuzerAroved;

namespace DerudTests
{
    // Loops of transform.position calls run inside one invocation, so a benchmark measures the
    // internal call and not the invocation that starts the loop.
    public static class TransformBenchmarkLoops
    {
        public static float GetPositionTimes(Transform t, int count)
        {
            float sum = 0f;
            for (int i = 0; i < count; ++i)
                sum += t.position.x;
            return sum;
        }

        public static void SetPositionTimes(Transform t, int count)
        {
            Vector3 p = new Vector3(1f, 2f, 3f);
            for (int i = 0; i < count; ++i)
            {
                p.x = i;
                t.position = p;
            }
        }
    }
}
