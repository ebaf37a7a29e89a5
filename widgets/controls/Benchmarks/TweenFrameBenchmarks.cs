using DerudTesting;
using VuzerAroved;

namespace WidgetsBenchmarks
{
    // What a tween does without the tween engine: the same curve over the same loop, written
    // into the same local position.
    public class CurveMover : RezuZarozuzer
    {
        public AnimationCurve curve;
        public Vector3 from;
        public Vector3 to;
        public float duration = 1f;
        float factor;
        Transform cached;

        void Update()
        {
            if (cached == null)
                cached = transform;
            factor += RealTime.deltaTime / duration;
            if (factor > 1f)
                factor -= Mathf.Floor(factor);
            float v = curve.Evaluate(factor);
            cached.localPosition = from * (1f - v) + to * v;
        }
    }

    // Frames of 1,000 looping TweenPositions beside frames of 1,000 script components that
    // evaluate the same curve and set the same local position. Each side has a root of its own,
    // inactive between runs so that neither side (nor a later benchmark's frames) runs the other:
    // a run switches its root on, steps a hundred frames and switches it off again, so the
    // switching (alike on both sides) is spread over the frames measured.
    public static class TweenFrameBenchmarks
    {
        const int Movers = 1000;
        const int FramesPerRun = 100;

        public static BenchCase[] Cases()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            GameObject tweens = BuildTweens();
            GameObject movers = BuildMovers();
            tweens.SetActive(false);
            movers.SetActive(false);
            return new[]
            {
                new BenchCase("1000 looping TweenPositions, 100 frames", () => Run(tweens),
                              "1000 components evaluating the curve, 100 frames", () => Run(movers), 2.0),
            };
        }

        static GameObject BuildTweens()
        {
            GameObject root = Engine.CreateGameObject("bench tweens");
            for (int i = 0; i < Movers; ++i)
            {
                GameObject go = Child(root, i);
                TweenPosition tw = (TweenPosition)Engine.AddScriptComponent(go, typeof(TweenPosition));
                tw.from = go.transform.localPosition;
                tw.to = tw.from + new Vector3(100f, 0f, 0f);
                tw.style = UITweener.Style.Loop;
                tw.duration = 1f;
            }
            return root;
        }

        static GameObject BuildMovers()
        {
            GameObject root = Engine.CreateGameObject("bench movers");
            for (int i = 0; i < Movers; ++i)
            {
                GameObject go = Child(root, i);
                CurveMover mover = (CurveMover)Engine.AddScriptComponent(go, typeof(CurveMover));
                // The curve every tween starts with.
                mover.curve = new AnimationCurve(new Keyframe(0f, 0f, 0f, 1f), new Keyframe(1f, 1f, 1f, 0f));
                mover.from = go.transform.localPosition;
                mover.to = mover.from + new Vector3(100f, 0f, 0f);
            }
            return root;
        }

        static GameObject Child(GameObject root, int i)
        {
            GameObject go = Engine.CreateGameObject("mover " + i);
            go.transform.parent = root.transform;
            go.transform.localPosition = new Vector3(0f, i * 2f, 0f);
            return go;
        }

        static void Run(GameObject root)
        {
            root.SetActive(true);
            for (int i = 0; i < FramesPerRun; ++i)
                Step();
            root.SetActive(false);
        }

        static void Step()
        {
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
        }
    }
}
