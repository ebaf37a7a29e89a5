using System;
using VuzerAroved;

namespace DerudTests
{
    // A clip's events from script code, on one clip kept between calls so that the native test
    // can change what the runtime offers in between.
    public static class AnimationEventProbe
    {
        static AnimationClip s_Clip;

        static AnimationEvent Event(float time)
        {
            AnimationEvent e = new AnimationEvent();
            e.time = time;
            e.functionName = "Step";
            return e;
        }

        public static float[] Run(string op, float[] a)
        {
            throw new ArgumentException("unknown probe " + op);
        }

        public static string Text(string op, float[] a, string text)
        {
            switch (op)
            {
                // A new clip with one event at time 1.
                case "Prepare":
                    s_Clip = new AnimationClip();
                    s_Clip.events = new AnimationEvent[] { Event(1f) };
                    return "none";
                case "AddEvent": return ProbeSupport.Catch(() => s_Clip.AddEvent(Event(2f)));
                case "SetEvents": return ProbeSupport.Catch(() => s_Clip.events = new AnimationEvent[] { Event(2f), Event(3f) });
                // The times of the clip's events.
                case "Times":
                {
                    AnimationEvent[] events = s_Clip.events;
                    string[] times = new string[events.Length];
                    for (int i = 0; i < events.Length; i++)
                        times[i] = events[i].time.ToString(System.Globalization.CultureInfo.InvariantCulture);
                    return String.Join(" ", times);
                }
            }
            return "unknown probe " + op;
        }
    }
}
