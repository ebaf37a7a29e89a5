using System;

namespace TolvarEngine.MovieClip
{
    // The playback clock of one skeleton. Events are queued through the host, never raised
    // here: Update may run on a worker.
    public struct SkeletonAnim
    {
        public float timeScale;
        public float time;               // scaled seconds since the start or the end of the fade
        public int totalTimeMilSec;
        public int currentTimeMilSec;    // -1 before the first update
        public float progress;
        public float fadeDuration;       // scaled seconds
        public int playTimes;            // 1-based current play; -1 before the first update
        public short totalPlayTimes;     // 0 = endless
        public int eventIndex;
        public bool justStarted;

        public static readonly FrameEventHandler startedHandler = (c, n) => MovieClipSkeleton.OnStarted(c, n);
        public static readonly FrameEventHandler completedHandler = (c, n) => MovieClipSkeleton.OnCompleted(c, n);
        public static readonly FrameEventHandler loopCompletedHandler = (c, n) => MovieClipSkeleton.OnLoopCompleted(c, n);
        public static readonly FrameEventHandler frameEventHandler = (c, n) => MovieClipSkeleton.OnFrameEvent(c, n);

        public static void Init(ref SkeletonAnim anim)
        {
            anim.timeScale = 1;
            anim.time = 0;
            anim.totalTimeMilSec = 0;
            anim.currentTimeMilSec = -1;
            anim.progress = 0;
            anim.fadeDuration = 0;
            anim.playTimes = -1;
            anim.totalPlayTimes = 0;
            anim.eventIndex = 0;
            anim.justStarted = true;
        }

        public static void Term(ref SkeletonAnim anim) { }

        public static void SetCurrentTimeMilSec(ref SkeletonAnim anim, int ms)
        {
            if (ms < 0)
                return;
            anim.time = ms / 1000f;
            anim.currentTimeMilSec = ms;
        }

        public static int Modulo(int a, int n) { return ((a % n) + n) % n; }

        public static void FadeIn(ref SkeletonAnim anim, Timeline[] timelines, Joint[] joints, BoneFlag[] boneFlags,
                                  Slot[] slots, AnimData[] anims, ref SkeletonFlag flags, byte index, short playTimes,
                                  float timeScale, float fadeTime, IMovieClipHost host)
        {
            AnimData a = anims[index];
            anim.totalTimeMilSec = a.duration;
            if (a.autoTween)
                flags |= SkeletonFlag.AutoTween;
            else
                flags &= ~SkeletonFlag.AutoTween;
            if ((flags & SkeletonFlag.TimeScaleLocked) == 0)
                anim.timeScale = timeScale;
            flags &= ~SkeletonFlag.Completed;
            anim.playTimes = -1;
            anim.currentTimeMilSec = -1;
            anim.justStarted = true;
            anim.totalPlayTimes = playTimes;
            anim.fadeDuration = anim.timeScale * fadeTime;
            flags &= ~(SkeletonFlag.Playing | SkeletonFlag.FadingIn);
            flags |= SkeletonFlag.Playing;
            if (anim.fadeDuration > 0)
                flags |= SkeletonFlag.FadingIn;
            anim.time = 0;
            anim.progress = 0;
            UpdateTimelineStateList(ref anim, timelines, joints, boneFlags, slots, a.timelines, a.tweenEasing, ref flags, host);
        }

        public static void UpdateTimelineStateList(ref SkeletonAnim anim, Timeline[] timelines, Joint[] joints,
                                                   BoneFlag[] boneFlags, Slot[] slots, TimeData[] timeData,
                                                   float autoEasing, ref SkeletonFlag flags, IMovieClipHost host)
        {
            bool autoTween = (flags & SkeletonFlag.AutoTween) != 0;
            flags |= SkeletonFlag.Rebuild;
            for (int i = 0; i < timelines.Length; i++)
            {
                if ((boneFlags[i] & BoneFlag.Disabled) != 0)
                    continue;
                int found = -1;
                if (timeData != null)
                    for (int j = 0; j < timeData.Length; j++)
                        if (timeData[j].bone == i) { found = j; break; }
                if (found >= 0)
                {
                    Timeline.FadeIn(ref timelines[i], ref joints[i], ref boneFlags[i], timeData[found],
                                    anim.totalTimeMilSec, anim.fadeDuration, autoEasing);
                }
                else
                {
                    Timeline.Hide(ref timelines[i], ref boneFlags[i]);
                    if (slots[i].childSkeleton != Slot.None && host != null)
                        host.DisableSkeleton(slots[i].childSkeleton);
                }
                if (autoTween)
                    boneFlags[i] |= BoneFlag.AutoTween;
                else
                    boneFlags[i] &= ~BoneFlag.AutoTween;
            }
        }

        public static void Update(ref SkeletonAnim anim, ushort id, AnimFrameData[] events, Timeline[] timelines,
                                  Joint[] joints, BoneFlag[] boneFlags, float dt, ref SkeletonFlag flags, IMovieClipHost host)
        {
            float step = anim.timeScale * dt;
            if ((flags & SkeletonFlag.FadingIn) != 0)
            {
                anim.time += step;
                anim.progress = anim.time / anim.fadeDuration;
                if (anim.progress < 1)
                {
                    for (int i = 0; i < timelines.Length; i++)
                        Timeline.UpdateFade(ref timelines[i], ref joints[i], anim.progress);
                    return;
                }
                anim.progress = 0;
                anim.time = 0;
                flags &= ~SkeletonFlag.FadingIn;
            }
            anim.time += step;
            UpdateAnimationState(ref anim, id, events, timelines, joints, boneFlags, ref flags, host);
        }

        public static void UpdateAnimationState(ref SkeletonAnim anim, ushort id, AnimFrameData[] events,
                                                Timeline[] timelines, Joint[] joints, BoneFlag[] boneFlags,
                                                ref SkeletonFlag flags, IMovieClipHost host)
        {
            int ms = (int)(anim.time * 1000);
            bool completed = false;
            int position, loop;
            if (anim.totalPlayTimes != 0 && Math.Abs((long)ms) >= (long)anim.totalTimeMilSec * anim.totalPlayTimes)
            {
                completed = true;
                anim.progress = anim.totalPlayTimes;
                flags |= SkeletonFlag.Completed;
                position = anim.totalTimeMilSec;
                loop = anim.totalPlayTimes;
            }
            else
            {
                anim.progress = ms / (float)anim.totalTimeMilSec;
                position = Modulo(ms, anim.totalTimeMilSec);
                loop = (int)Math.Ceiling(anim.progress);
                if (loop == 0)
                    loop = 1;
                flags &= ~SkeletonFlag.Completed;
            }
            UpdateTimeline(ref anim, timelines, joints, boneFlags, ref flags, host);
            if (position == anim.currentTimeMilSec)
                return;
            anim.playTimes = Math.Abs(loop);
            int old = anim.currentTimeMilSec;
            anim.currentTimeMilSec = position;
            UpdateMainTimeline(ref anim, id, events, old, host);
            if (completed && host != null)
                host.AddFrameEvent(id, null, completedHandler);
        }

        public static void UpdateTimeline(ref SkeletonAnim anim, Timeline[] timelines, Joint[] joints,
                                          BoneFlag[] boneFlags, ref SkeletonFlag flags, IMovieClipHost host)
        {
            bool allFinished = true;
            bool anyColor = false, anyChanged = false;
            for (int i = 0; i < timelines.Length; i++)
            {
                if (!Timeline.AdvanceTime(ref timelines[i], ref joints[i], ref boneFlags[i], anim.progress,
                                          anim.totalPlayTimes, anim.playTimes, host))
                    allFinished = false;
                if ((boneFlags[i] & BoneFlag.HasColor) != 0)
                    anyColor = true;
                // A bone that has just left its colours behind has HasColor cleared and its
                // colour reset: its quad must still be rewritten while other bones use colours.
                if ((boneFlags[i] & BoneFlag.ColorChanged) != 0)
                    anyChanged = true;
            }
            if (!allFinished)
                flags &= ~SkeletonFlag.Completed;
            if (anyColor)
            {
                if ((flags & SkeletonFlag.UsesColors) == 0)
                    flags |= SkeletonFlag.UsesColors | SkeletonFlag.VerticesResized;
                if (anyChanged)
                    flags |= SkeletonFlag.ColorsChanged;
            }
            else
            {
                flags &= ~SkeletonFlag.UsesColors;
            }
        }

        static void UpdateMainTimeline(ref SkeletonAnim anim, ushort id, AnimFrameData[] events, int old, IMovieClipHost host)
        {
            if (anim.timeScale > 0)
                UpdateForward(ref anim, id, events, old, host);
            else if (anim.timeScale < 0)
                UpdateBackward(ref anim, id, events, old, host);
        }

        static void ArriveAtMainFrame(ushort id, AnimFrameData e, IMovieClipHost host)
        {
            if (e.events == null || host == null)
                return;
            foreach (string name in e.events)
                if (!string.IsNullOrEmpty(name))
                    host.AddFrameEvent(id, name, frameEventHandler);
        }

        static void Started(ushort id, IMovieClipHost host)
        {
            if (host != null)
                host.AddFrameEvent(id, null, startedHandler);
        }

        static void LoopCompleted(ushort id, IMovieClipHost host)
        {
            if (host != null)
                host.AddFrameEvent(id, null, loopCompletedHandler);
        }

        public static void UpdateForward(ref SkeletonAnim anim, ushort id, AnimFrameData[] events, int old, IMovieClipHost host)
        {
            int n = events == null ? 0 : events.Length;
            if (anim.justStarted)
            {
                anim.justStarted = false;
                anim.eventIndex = 0;
                Started(id, host);
                old = -1;
            }
            int now = anim.currentTimeMilSec;
            if (n == 0)
            {
                if (old > now && !(anim.totalPlayTimes != 0 && anim.playTimes > anim.totalPlayTimes))
                    LoopCompleted(id, host);
                return;
            }
            if (old < now)
            {
                int start = anim.eventIndex;
                for (int k = 0; k < n; k++)
                {
                    int i = (start + k) % n;
                    AnimFrameData e = events[i];
                    if (old < e.position && e.position <= now)
                    {
                        ArriveAtMainFrame(id, e, host);
                        anim.eventIndex = (i + 1) % n;
                    }
                }
            }
            else if (old > now)
            {
                for (int i = anim.eventIndex; i < n; i++)
                {
                    if (old < events[i].position)
                    {
                        ArriveAtMainFrame(id, events[i], host);
                        anim.eventIndex = (i + 1) % n;
                    }
                }
                if (anim.totalPlayTimes != 0 && anim.playTimes > anim.totalPlayTimes)
                    return;
                LoopCompleted(id, host);
                for (int i = 0; i < n; i++)
                {
                    if (events[i].position > now)
                        break;
                    ArriveAtMainFrame(id, events[i], host);
                    anim.eventIndex = (i + 1) % n;
                }
            }
        }

        public static void UpdateBackward(ref SkeletonAnim anim, ushort id, AnimFrameData[] events, int old, IMovieClipHost host)
        {
            int n = events == null ? 0 : events.Length;
            if (anim.justStarted)
            {
                anim.justStarted = false;
                old = anim.totalTimeMilSec;
                anim.currentTimeMilSec = anim.totalTimeMilSec - 1;
                anim.eventIndex = n - 1;
                Started(id, host);
            }
            int now = anim.currentTimeMilSec;
            if (n == 0)
            {
                if (now > old && !(anim.totalPlayTimes != 0 && anim.playTimes >= anim.totalPlayTimes))
                    LoopCompleted(id, host);
                return;
            }
            if (now < old)
            {
                int start = anim.eventIndex;
                for (int k = 0; k < n; k++)
                {
                    int i = Modulo(start - k, n);
                    AnimFrameData e = events[i];
                    if (now <= e.position && e.position < old)
                    {
                        ArriveAtMainFrame(id, e, host);
                        anim.eventIndex = i == 0 ? n - 1 : i - 1;
                    }
                }
            }
            else if (now > old)
            {
                for (int i = anim.eventIndex; i >= 0; i--)
                {
                    if (events[i].position < old)
                    {
                        ArriveAtMainFrame(id, events[i], host);
                        anim.eventIndex = i == 0 ? n - 1 : i - 1;
                    }
                }
                if (anim.totalPlayTimes != 0 && anim.playTimes >= anim.totalPlayTimes)
                    return;
                LoopCompleted(id, host);
                for (int i = n - 1; i >= 0; i--)
                {
                    if (now > events[i].position)
                        break;
                    ArriveAtMainFrame(id, events[i], host);
                    anim.eventIndex = i == 0 ? n - 1 : i - 1;
                }
            }
        }
    }
}
