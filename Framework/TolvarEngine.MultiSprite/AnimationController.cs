using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // Turns elapsed time into the figure's current frame: one cursor per curve walks the key
    // frames forward or, with a negative time scale, backward; the play mode decides what
    // happens at the ends. No interpolation between keys. Main thread, once per frame.
    public class AnimationController
    {
        static DefaultLogWrapper s_Logger;

        public Action FirstFrameTriggered;
        public Action LastFrameTriggered;
        MultiSprite m_MultiSprite;
        AnimInfo m_AnimInfo;
        float m_Time;
        float m_AnimTimeScale = 1f;
        AnimRuntime[] m_Runtimes;
        PlayMode m_Mode = PlayMode.Loop;
        bool m_IsPaused;
        bool m_IsStopped = true;

        public AnimationController(MultiSprite owner, AnimInfo info, float timeScale)
        {
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(typeof(AnimationController));
            if (info == null)
                throw new ArgumentNullException("info");
            m_AnimTimeScale = timeScale;
            m_MultiSprite = owner;
            m_AnimInfo = info;
            RecalcPositions();
        }

        public float AnimTimeScale { get { return m_AnimTimeScale; } set { m_AnimTimeScale = value; } }
        public float Time { get { return m_Time; } }
        public PlayMode Mode { get { return m_Mode; } }
        public bool IsPaused { get { return m_IsPaused; } }
        public bool IsStopped { get { return m_IsStopped; } }
        public bool IsPlaying { get { return !m_IsPaused && !m_IsStopped; } }

        public short CursorOf(int curve)
        {
            return m_Runtimes[curve].m_KeyIndex;
        }

        List<KeyFrame> Keys { get { return m_AnimInfo.keyFrames; } }

        public void Play(PlayMode mode)
        {
            m_Mode = mode;
            m_IsPaused = false;
            m_IsStopped = false;
            Reset();
        }

        public void Pause()
        {
            m_IsPaused = true;
            m_IsStopped = false;
        }

        public void Resume()
        {
            m_IsPaused = false;
            m_IsStopped = false;
        }

        public void Stop()
        {
            m_IsPaused = false;
            m_IsStopped = true;
            Reset();
        }

        public void Reset()
        {
            bool forward = m_AnimTimeScale > 0f;
            m_Time = forward ? 0f : m_AnimInfo.duration;
            RecalcPositions();
            if (forward)
                TriggerFirstFrame(false);
            else
                TriggerLastFrame(false);
        }

        // The chain from a curve's first key is walked at most once per key, so a hand-made
        // animation with a looping chain cannot hang the walk.
        short LastKeyOf(AnimCurve curve)
        {
            short key = curve.firstKey;
            for (int steps = 0; key != -1 && Keys[key].nextKey != -1 && steps < Keys.Count; steps++)
                key = Keys[key].nextKey;
            return key;
        }

        public void RecalcPositions()
        {
            List<AnimCurve> curves = m_AnimInfo.curves;
            m_Runtimes = new AnimRuntime[curves.Count];
            for (int i = 0; i < curves.Count; i++)
            {
                AnimRuntime runtime = new AnimRuntime();
                m_Runtimes[i] = runtime;
                AnimCurve curve = curves[i];
                if (curve.firstKey == -1)
                    continue;
                runtime.m_KeyIndex = m_AnimTimeScale >= 0f ? ForwardCursor(curve.firstKey) : BackwardCursor(LastKeyOf(curve));
                runtime.m_IsActive = true;
            }
        }

        // The last key before the time, or the first key when none lies before it.
        short ForwardCursor(short first)
        {
            short cursor = first;
            short key = first;
            for (int steps = 0; key != -1 && steps < Keys.Count; steps++, key = Keys[key].nextKey)
            {
                if (Keys[key].time < m_Time)
                    cursor = key;
                else
                    break;
            }
            return cursor;
        }

        // The earliest key after the time, or the last key when none lies after it.
        short BackwardCursor(short last)
        {
            short cursor = last;
            short key = last;
            for (int steps = 0; key != -1 && steps < Keys.Count; steps++, key = Keys[key].prevKey)
            {
                if (Keys[key].time > m_Time)
                    cursor = key;
                else
                    break;
            }
            return cursor;
        }

        void TriggerFirstFrame(bool raise)
        {
            TriggerEdge(true);
            if (raise && FirstFrameTriggered != null)
                FirstFrameTriggered();
        }

        void TriggerLastFrame(bool raise)
        {
            TriggerEdge(false);
            if (raise && LastFrameTriggered != null)
                LastFrameTriggered();
        }

        void TriggerEdge(bool first)
        {
            List<AnimCurve> curves = m_AnimInfo.curves;
            for (int i = 0; i < curves.Count; i++)
            {
                if (i >= m_Runtimes.Length)
                {
                    s_Logger.WarnFormat(MultiSpriteTexts.CurveWithoutRuntime, i);
                    break;
                }
                if (!m_Runtimes[i].m_IsActive)
                    continue;
                short key = first ? curves[i].firstKey : LastKeyOf(curves[i]);
                if (key == -1)
                    continue;
                m_MultiSprite.SetFrameFromController((ushort)Keys[key].frameData.frameIndex);
            }
        }

        public void Update()
        {
            Update(VuzerAroved.Time.deltaTime);
        }

        public void Update(float deltaTime)
        {
            if (m_IsPaused || m_IsStopped)
                return;
            bool changed = false;
            bool apply = true;
            if (m_AnimTimeScale > 0f)
            {
                if (m_Time >= m_AnimInfo.duration)
                {
                    AnimEdge();
                    apply = false;
                }
                else
                {
                    foreach (AnimRuntime runtime in m_Runtimes)
                    {
                        short c = runtime.m_KeyIndex;
                        for (int steps = 0; c != -1 && m_Time >= Keys[c].time && steps < Keys.Count; steps++)
                        {
                            runtime.m_KeyIndex = c;
                            changed = true;
                            c = Keys[c].nextKey;
                        }
                    }
                }
            }
            else
            {
                if (m_Time <= 0f)
                {
                    AnimEdge();
                    if (m_IsPaused || m_IsStopped)
                        return;
                    apply = false;
                }
                else
                {
                    foreach (AnimRuntime runtime in m_Runtimes)
                    {
                        short c = runtime.m_KeyIndex;
                        for (int steps = 0; c != -1 && m_Time < Keys[c].time && steps < Keys.Count; steps++)
                        {
                            runtime.m_KeyIndex = c;
                            changed = true;
                            c = Keys[c].prevKey;
                        }
                    }
                }
            }
            if (apply)
                Apply(changed);
            m_Time += deltaTime * m_AnimTimeScale;
        }

        void Apply(bool changed)
        {
            foreach (AnimRuntime runtime in m_Runtimes)
            {
                if (runtime.m_KeyIndex == -1)
                    continue;
                KeyFrame key = Keys[runtime.m_KeyIndex];
                AnimCurve curve = m_AnimInfo.curves[key.curveIndex];
                if (curve.interpolation != Interpolation.None)
                    s_Logger.WarnFormat(MultiSpriteTexts.InterpolationNotApplied, runtime.m_KeyIndex, (int)curve.interpolation);
                else if (changed)
                    m_MultiSprite.SetFrameFromController((ushort)key.frameData.frameIndex);
            }
        }

        void AnimEdge()
        {
            bool forward = m_AnimTimeScale > 0f;
            switch (m_Mode)
            {
                case PlayMode.Once:
                case PlayMode.Loop:
                    if (forward)
                    {
                        TriggerLastFrame(true);
                        m_Time = 0f;
                    }
                    else
                    {
                        TriggerFirstFrame(true);
                        m_Time = m_AnimInfo.duration;
                    }
                    if (m_Mode == PlayMode.Once)
                        m_IsPaused = true;
                    else
                        RecalcPositions();
                    break;
                case PlayMode.PingPongOnce:
                case PlayMode.PingPongLoop:
                    if (forward)
                    {
                        TriggerLastFrame(true);
                        m_AnimTimeScale = -m_AnimTimeScale;
                        m_Time = m_AnimInfo.duration;
                        RecalcPositions();
                    }
                    else
                    {
                        TriggerFirstFrame(true);
                        m_AnimTimeScale = -m_AnimTimeScale;
                        m_Time = 0f;
                        if (m_Mode == PlayMode.PingPongOnce)
                            m_IsPaused = true;
                        else
                            RecalcPositions();
                    }
                    break;
                default:
                    throw new InvalidOperationException(string.Format(MultiSpriteTexts.BadPlayMode, (int)m_Mode));
            }
        }

        public void SetAnimPosition(ushort frame)
        {
            foreach (AnimRuntime runtime in m_Runtimes)
            {
                for (int k = 0; k < Keys.Count; k++)
                {
                    if (Keys[k].frameData.frameIndex != frame)
                        continue;
                    runtime.m_KeyIndex = (short)k;
                    m_Time = Keys[k].time;
                    m_MultiSprite.SetFrameFromController(frame);
                    break;
                }
            }
        }

        public void Destroy()
        {
            FirstFrameTriggered = null;
            LastFrameTriggered = null;
            m_MultiSprite = null;
            m_AnimInfo = null;
        }
    }
}
