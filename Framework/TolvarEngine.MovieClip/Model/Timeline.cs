using System;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // The playback cursor of one bone in the current animation. Writes the bone's joint.
    public struct Timeline
    {
        public ColorTransform colorDelta;
        public Transform2D fadeFrom;
        public Transform2D delta;        // scales: ratios while fading in, differences while tweening
        public Vector2 pivot;
        public Vector2 pivotDelta;
        public FrameData[] frames;
        public int frameStart;
        public int duration;
        public int time;                 // ms; -1 = not yet placed
        public int previousTime;
        public float easing;             // NaN = no tween
        public float autoEasing;
        public float scale;
        public float offset;
        public int frameDuration;
        public short currentFrame;
        public short arrivedFrame;

        public static readonly FrameData[] NoFrames = new FrameData[0];

        // Above this the last frame of the last play would tween back to the first.
        static readonly float LastPlayLimit = BitConverter.ToSingle(BitConverter.GetBytes(0x3F7FFFEF), 0);

        public static void Init(ref Timeline timeline)
        {
            timeline.fadeFrom.scaleX = 1; timeline.fadeFrom.scaleY = 1;
            timeline.delta.scaleX = 1; timeline.delta.scaleY = 1;
            timeline.frames = NoFrames;
        }

        public static void Disable(ref Timeline timeline, ref BoneFlag flags)
        {
            Park(ref timeline);
            flags |= BoneFlag.Finished | BoneFlag.Disabled;
        }

        public static void Hide(ref Timeline timeline, ref BoneFlag flags)
        {
            Park(ref timeline);
            flags |= BoneFlag.Finished | BoneFlag.Hidden;
        }

        static void Park(ref Timeline timeline)
        {
            timeline.currentFrame = -1;
            timeline.arrivedFrame = -1;
            timeline.time = -1;
            timeline.frames = NoFrames;
        }

        public static void FadeIn(ref Timeline timeline, ref Joint joint, ref BoneFlag flags, TimeData td,
                                  int duration, float fadeDuration, float autoEasing)
        {
            timeline.frames = td.frames ?? NoFrames;
            timeline.scale = td.scale;
            timeline.offset = td.offset;
            timeline.duration = duration;
            flags &= ~(BoneFlag.Finished | BoneFlag.TweenColor | BoneFlag.TweenTransform | BoneFlag.HasColor | BoneFlag.Hidden);
            timeline.currentFrame = -1;
            timeline.arrivedFrame = -1;
            timeline.time = -1;
            timeline.easing = float.NaN;
            timeline.autoEasing = autoEasing;
            timeline.pivotDelta = Vector2.zero;
            joint.pivot = Vector2.zero;
            timeline.pivot = td.pivot;
            if (fadeDuration > 0)
            {
                Transform2D first = timeline.frames[0].transform;
                timeline.fadeFrom = joint.transform;
                timeline.delta.x = first.x - joint.transform.x;
                timeline.delta.y = first.y - joint.transform.y;
                timeline.delta.skewX = first.skewX - joint.transform.skewX;
                timeline.delta.skewY = first.skewY - joint.transform.skewY;
                timeline.delta.scaleX = first.scaleX / joint.transform.scaleX;
                timeline.delta.scaleY = first.scaleY / joint.transform.scaleY;
            }
        }

        // The fade rotates as a plain rotation: the skewY delta is not used.
        public static void UpdateFade(ref Timeline timeline, ref Joint joint, float t)
        {
            joint.transform.x = timeline.fadeFrom.x + timeline.delta.x * t;
            joint.transform.y = timeline.fadeFrom.y + timeline.delta.y * t;
            float skew = timeline.fadeFrom.skewX + timeline.delta.skewX * t;
            joint.transform.skewX = skew;
            joint.transform.skewY = skew;
            joint.transform.scaleX = timeline.fadeFrom.scaleX * ((timeline.delta.scaleX - 1) * t + 1);
            joint.transform.scaleY = timeline.fadeFrom.scaleY * ((timeline.delta.scaleY - 1) * t + 1);
        }

        public static bool AdvanceTime(ref Timeline timeline, ref Joint joint, ref BoneFlag flags, float progress,
                                       short playTimes, int currentLoop, IMovieClipHost host)
        {
            if (timeline.frames.Length == 1)
            {
                UpdateSingleFrame(ref timeline, ref joint, ref flags, host);
                return true;
            }
            if (timeline.frames.Length == 0)
            {
                flags &= ~BoneFlag.ColorChanged;
                return true;
            }
            return UpdateMultipleFrame(ref timeline, ref joint, ref flags, progress, playTimes, currentLoop, host);
        }

        // Applied once; later updates take the no-frame branch until the next start.
        public static void UpdateSingleFrame(ref Timeline timeline, ref Joint joint, ref BoneFlag flags, IMovieClipHost host)
        {
            FrameData frame = timeline.frames[0];
            Arrive(ref joint, frame, host);
            flags &= ~(BoneFlag.Finished | BoneFlag.TweenColor | BoneFlag.TweenTransform);
            flags |= BoneFlag.Finished;
            if (frame.hasColor)
            {
                flags |= BoneFlag.HasColor;
                UpdateDisplayColor(ref timeline, ref joint, ref flags, frame);
            }
            else
            {
                flags &= ~BoneFlag.HasColor;
            }
            timeline.easing = float.NaN;
            joint.pivot = timeline.pivot + frame.pivot;
            joint.transform = frame.transform;
            timeline.frames = NoFrames;
        }

        public static bool UpdateMultipleFrame(ref Timeline timeline, ref Joint joint, ref BoneFlag flags, float progress,
                                               short playTimes, int currentLoop, IMovieClipHost host)
        {
            float p = progress / timeline.scale + timeline.offset;
            float t = p * timeline.duration;
            bool finished;
            int loop;
            float frameTime;
            if (playTimes != 0)
            {
                float total = (float)timeline.duration * playTimes;
                float u;
                if (t >= total) { finished = true; u = total; }
                else if (t <= -total) { finished = true; u = 0; }
                else { finished = false; u = t < 0 ? t + total : t; }
                loop = (int)Math.Ceiling(u / total);
                if (loop == 0)
                    loop = 1;
                if (finished)
                    frameTime = p < 0 ? 0 : timeline.duration;
                else
                    frameTime = u - timeline.duration * (float)Math.Truncate(u / timeline.duration);
            }
            else
            {
                finished = false;
                loop = (int)Math.Ceiling(Math.Abs(t) / timeline.duration);
                if (loop == 0)
                    loop = 1;
                frameTime = t - timeline.duration * (float)Math.Truncate(t / timeline.duration);
                if (frameTime < 0)
                    frameTime += timeline.duration;
            }
            if (finished)
                flags |= BoneFlag.Finished;
            else
                flags &= ~BoneFlag.Finished;

            int ms = (int)frameTime;
            if (ms == timeline.time)
            {
                flags &= ~BoneFlag.ColorChanged;
                return finished;
            }
            timeline.previousTime = timeline.time;
            timeline.time = ms;
            if (ms >= timeline.previousTime)
                UpdateCurrentFrameF(ref timeline, ref joint, finished, host);
            else
                UpdateCurrentFrameB(ref timeline, ref joint, finished, host);

            if (timeline.currentFrame != -1 && timeline.currentFrame != timeline.arrivedFrame)
            {
                Arrive(ref joint, timeline.frames[timeline.currentFrame], host);
                UpdateToNextFrame(ref timeline, ref joint, ref flags, playTimes, currentLoop, loop);
                timeline.arrivedFrame = timeline.currentFrame;
            }

            if ((flags & (BoneFlag.TweenTransform | BoneFlag.TweenColor)) != 0)
            {
                float k = (timeline.time - timeline.frameStart) / (float)timeline.frameDuration;
                if (timeline.easing != 0)
                    k = GetEaseValue(k, timeline.easing);
                if ((flags & BoneFlag.TweenTransform) != 0)
                    UpdateTweenTransform(ref timeline, ref joint, k);
                if ((flags & BoneFlag.TweenColor) != 0)
                {
                    UpdateTweenColor(ref timeline, ref joint, k);
                    flags |= BoneFlag.ColorChanged;
                }
            }
            return finished;
        }

        static bool Covers(ref Timeline timeline)
        {
            return timeline.frameStart <= timeline.time && timeline.time < timeline.frameStart + timeline.frameDuration;
        }

        // Frames crossed within one update are arrived at in order; the frame current before
        // the update and the one finally found are not arrived at here.
        public static void UpdateCurrentFrameF(ref Timeline timeline, ref Joint joint, bool finished, IMovieClipHost host)
        {
            SearchFrame(ref timeline, ref joint, finished, host, 1);
        }

        // The mirror image; its stop test also wants the time not to have grown.
        public static void UpdateCurrentFrameB(ref Timeline timeline, ref Joint joint, bool finished, IMovieClipHost host)
        {
            SearchFrame(ref timeline, ref joint, finished, host, -1);
        }

        // At most one pass per frame. Past an end, a finished timeline stops on that end frame;
        // otherwise the search wraps to the other end.
        static void SearchFrame(ref Timeline timeline, ref Joint joint, bool finished, IMovieClipHost host, int step)
        {
            int count = timeline.frames.Length;
            for (int pass = 0; pass < count; pass++)
            {
                int startOfPass = timeline.currentFrame;
                bool atEnd = false;
                if (timeline.currentFrame < 0)
                {
                    timeline.currentFrame = 0;
                }
                else
                {
                    if (Covers(ref timeline) && (step > 0 || timeline.time <= timeline.previousTime))
                        return;
                    int next = timeline.currentFrame + step;
                    timeline.previousTime = timeline.time;
                    if (next >= count || next < 0)
                    {
                        int end = step > 0 ? count - 1 : 0;
                        atEnd = finished;
                        next = finished ? end : count - 1 - end;
                    }
                    timeline.currentFrame = (short)next;
                }
                if (pass > 0 && startOfPass >= 0)
                    Arrive(ref joint, timeline.frames[startOfPass], host);
                SetFrameTimes(ref timeline);
                if (atEnd)
                    return;
            }
        }

        static void SetFrameTimes(ref Timeline timeline)
        {
            FrameData frame = timeline.frames[timeline.currentFrame];
            timeline.frameDuration = frame.duration;
            timeline.frameStart = frame.position;
        }

        static void Arrive(ref Joint joint, FrameData frame, IMovieClipHost host)
        {
            if (host != null)
                host.ArriveAtFrame(ref joint, frame);
        }

        public static void UpdateToNextFrame(ref Timeline timeline, ref Joint joint, ref BoneFlag flags,
                                             short playTimes, int currentLoop, int loop)
        {
            int curIndex = timeline.currentFrame;
            int nextIndex = curIndex + 1 >= timeline.frames.Length ? 0 : curIndex + 1;
            FrameData cur = timeline.frames[curIndex];
            FrameData next = timeline.frames[nextIndex];

            bool tween = ChooseEasing(ref timeline, flags, cur, nextIndex, playTimes, currentLoop, loop);
            bool hasColor = cur.hasColor || next.hasColor;
            bool tweenTransform = false, tweenColor = false;
            if (tween)
            {
                timeline.delta.x = next.transform.x - cur.transform.x;
                timeline.delta.y = next.transform.y - cur.transform.y;
                timeline.delta.skewX = next.transform.skewX - cur.transform.skewX;
                timeline.delta.skewY = next.transform.skewY - cur.transform.skewY;
                timeline.delta.scaleX = next.transform.scaleX - (cur.transform.scaleX + next.scaleOffset.x);
                timeline.delta.scaleY = next.transform.scaleY - (cur.transform.scaleY + next.scaleOffset.y);
                Transform2D.NormalizeRotation(ref timeline.delta);
                timeline.pivotDelta = next.pivot - cur.pivot;
                if (nextIndex == 0)
                {
                    timeline.delta.skewX = Bone.NormalizeRadian(timeline.delta.skewX);
                    timeline.delta.skewY = Bone.NormalizeRadian(timeline.delta.skewY);
                }
                // The scale deltas are differences here, yet compared with 1 as the source does:
                // equal frames with unit scale deltas still count as a tween.
                Transform2D d = timeline.delta;
                tweenTransform = !(d.x == 0 && d.y == 0 && d.skewX == 0 && d.skewY == 0 && d.scaleX == 1 && d.scaleY == 1
                                   && timeline.pivotDelta.x == 0 && timeline.pivotDelta.y == 0);
                if (hasColor)
                {
                    ColorTransform.Minus(out timeline.colorDelta, next.colorTransform, cur.colorTransform);
                    tweenColor = AnyNonZero(timeline.colorDelta);
                }
            }

            if (tweenTransform)
            {
                flags |= BoneFlag.TweenTransform;
            }
            else
            {
                flags &= ~BoneFlag.TweenTransform;
                joint.transform = cur.transform;
                joint.pivot = timeline.pivot + cur.pivot;
            }

            if (tweenColor)
            {
                flags |= BoneFlag.TweenColor | BoneFlag.HasColor | BoneFlag.ColorChanged;
            }
            else
            {
                flags &= ~BoneFlag.TweenColor;
                if (hasColor)
                {
                    flags |= BoneFlag.HasColor;
                    UpdateDisplayColor(ref timeline, ref joint, ref flags, cur);
                }
                else
                {
                    flags &= ~BoneFlag.HasColor;
                    joint.color = ColorTransform.identity;
                }
            }
        }

        // Sets easing; true when the frame tweens toward the next one.
        static bool ChooseEasing(ref Timeline timeline, BoneFlag flags, FrameData cur, int nextIndex,
                                 short playTimes, int currentLoop, int loop)
        {
            if (playTimes != 0 && currentLoop >= playTimes && nextIndex == 0)
            {
                int q = (timeline.frameStart + timeline.frameDuration) / timeline.duration + loop;
                if (timeline.scale * (q - timeline.offset) > LastPlayLimit)
                {
                    timeline.easing = float.NaN;
                    return false;
                }
            }
            if ((flags & BoneFlag.AutoTween) != 0)
            {
                timeline.easing = timeline.autoEasing;
                if (!float.IsNaN(timeline.easing))
                    return true;
                timeline.easing = cur.tweenEasing;
                if (float.IsNaN(timeline.easing))
                    return false;
                if (timeline.easing == 10)
                    timeline.easing = 0;
                return true;
            }
            timeline.easing = cur.tweenEasing;
            if (float.IsNaN(timeline.easing) || timeline.easing == 10)
            {
                timeline.easing = float.NaN;
                return false;
            }
            return true;
        }

        static bool AnyNonZero(ColorTransform c)
        {
            return !(c.offset.r == 0 && c.offset.g == 0 && c.offset.b == 0 && c.offset.a == 0
                     && c.multiplier.x == 0 && c.multiplier.y == 0 && c.multiplier.z == 0 && c.multiplier.w == 0);
        }

        public static void UpdateDisplayColor(ref Timeline timeline, ref Joint joint, ref BoneFlag flags, FrameData frame)
        {
            if (ColorTransform.IsEqual(frame.colorTransform, joint.color))
            {
                flags &= ~BoneFlag.ColorChanged;
                return;
            }
            flags |= BoneFlag.ColorChanged;
            joint.color = frame.colorTransform;
        }

        const float Pi = 3.1415927f;

        public static float GetEaseValue(float t, float e)
        {
            float c;
            if (e > 1)
            {
                c = (1 - (float)Math.Cos(t * Pi)) * 0.5f;
                return t + (c - t) * (e - 1);
            }
            if (e > 0)
            {
                c = 1 - (1 - t) * (1 - t);
                return t + (c - t) * e;
            }
            if (e < 0)
            {
                c = t * t;
                return t + (c - t) * -e;
            }
            return t + (1 - t) * e;
        }

        public static void UpdateTweenTransform(ref Timeline timeline, ref Joint joint, float k)
        {
            FrameData cur = timeline.frames[timeline.currentFrame];
            Tween(ref timeline, ref joint, cur.transform, cur.pivot, k);
        }

        // The timeline's base pivot is not added while tweening.
        public static void Tween(ref Timeline timeline, ref Joint joint, Transform2D f, Vector2 v, float k)
        {
            Transform2D d = timeline.delta;
            joint.transform.x = f.x + d.x * k;
            joint.transform.y = f.y + d.y * k;
            joint.transform.skewX = f.skewX + d.skewX * k;
            joint.transform.skewY = f.skewY + d.skewY * k;
            joint.transform.scaleX = f.scaleX + d.scaleX * k;
            joint.transform.scaleY = f.scaleY + d.scaleY * k;
            joint.pivot = v + timeline.pivotDelta * k;
        }

        public static void UpdateTweenColor(ref Timeline timeline, ref Joint joint, float k)
        {
            FrameData cur = timeline.frames[timeline.currentFrame];
            ColorTransform d = timeline.colorDelta;
            if (cur.hasColor)
            {
                joint.color.offset = cur.colorTransform.offset + d.offset * k;
                joint.color.multiplier = cur.colorTransform.multiplier + d.multiplier * k;
            }
            else
            {
                joint.color.offset = d.offset * k;
                joint.color.multiplier = d.multiplier * k + new Vector4(1, 1, 1, 1);
            }
        }
    }
}
