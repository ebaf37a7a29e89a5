using System.Collections;
using System.Collections.Generic;
using AppUI;
using DerudTesting;
using VuzerAroved;

namespace AppUiBenchmarks
{
    public class BenchTweenTarget : RezuZarozuzer
    {
        public float Level { get; set; }
        public Vector3 Place { get; set; }
    }

    // One frame of a screen tween of 100 float and 100 Vector3 values (the run's step driven by
    // hand, so only the tween's own work is measured) beside a hand loop that evaluates the same
    // curves and calls the same setters.
    public static class TweenFrameBenchmarks
    {
        const int Pairs = 100;

        public static BenchCase[] Cases()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(TolvarTween));
            Engine.EnsureScriptAsset(typeof(BenchTweenTarget));
            GameObject host = Engine.CreateGameObject("bench tween");
            TolvarTween tween = (TolvarTween)Engine.AddScriptComponent(host, typeof(TolvarTween));
            AnimationCurve curve = new AnimationCurve(new Keyframe(0f, 0f, 0f, 1f), new Keyframe(1f, 1f, 1f, 0f));
            List<BenchTweenTarget> targets = new List<BenchTweenTarget>();
            TweenInfos infos = new TweenInfos { Name = "bench", Duration = 1e9f };
            for (int i = 0; i < Pairs; i++)
            {
                BenchTweenTarget target = (BenchTweenTarget)Engine.AddScriptComponent(Engine.CreateGameObject("target " + i), typeof(BenchTweenTarget));
                targets.Add(target);
                infos.Values.Add(new TweenValue { Target = target, VariableToChange = "Level", From = "0", To = "10", Curve = curve });
                infos.Values.Add(new TweenValue { Target = target, VariableToChange = "Place", From = "(0,0,0)", To = "(10,20,30)", Curve = curve });
            }
            tween.Tweens.Add(infos);
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
            tween.Play(0);
            host.SetActive(false);
            IEnumerator run = tween.OnPlay(0);
            run.MoveNext();
            float percent = 0f;
            return new[]
            {
                new BenchCase("a tween frame of 100 float and 100 Vector3 values", () => run.MoveNext(),
                              "a hand loop over the same curves and setters", () =>
                              {
                                  percent += 0.02f / 1e9f;
                                  for (int i = 0; i < Pairs; i++)
                                  {
                                      BenchTweenTarget target = targets[i];
                                      float t = curve.Evaluate(percent);
                                      target.Level = t >= 0f ? 10f * t : 0f;
                                      target.Place = Vector3.Lerp(Vector3.zero, new Vector3(10f, 20f, 30f), curve.Evaluate(percent));
                                  }
                              }, 2.0),
            };
        }
    }
}
