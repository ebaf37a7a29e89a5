using VuzerAroved;
using VuzerAroved.Events;

namespace VuzerAroved.UI.CoroutineTween
{
    // A colour fade: start, target, which channels move, duration and the clock it runs on.
    public struct ColorTween : ITweenValue
    {
        ColorTweenCallback m_Target;
        Color m_StartColor;
        Color m_TargetColor;
        ColorTweenMode m_TweenMode;
        float m_Duration;
        bool m_IgnoreTimeScale;

        public Color startColor
        {
            get { return m_StartColor; }
            set { m_StartColor = value; }
        }

        public Color targetColor
        {
            get { return m_TargetColor; }
            set { m_TargetColor = value; }
        }

        public ColorTweenMode tweenMode
        {
            get { return m_TweenMode; }
            set { m_TweenMode = value; }
        }

        public float duration
        {
            get { return m_Duration; }
            set { m_Duration = value; }
        }

        public bool ignoreTimeScale
        {
            get { return m_IgnoreTimeScale; }
            set { m_IgnoreTimeScale = value; }
        }

        public void TweenValue(float floatPercentage)
        {
            if (!ValidTarget())
                return;
            Color newColor = Color.Lerp(m_StartColor, m_TargetColor, floatPercentage);
            if (m_TweenMode == ColorTweenMode.Alpha)
            {
                newColor.r = m_StartColor.r;
                newColor.g = m_StartColor.g;
                newColor.b = m_StartColor.b;
            }
            else if (m_TweenMode == ColorTweenMode.RGB)
            {
                newColor.a = m_StartColor.a;
            }
            m_Target.Invoke(newColor);
        }

        // Written again on FloatTween: both are structs the tween runner copies by value, so no
        // base can carry these members, and each callback list has its own value type.
        public void AddOnChangedCallback(DerudAction<Color> callback)
        {
            if (m_Target == null)
                m_Target = new ColorTweenCallback();
            m_Target.AddListener(callback);
        }

        public bool GetIgnoreTimescale()
        {
            return m_IgnoreTimeScale;
        }

        public float GetDuration()
        {
            return m_Duration;
        }

        public bool ValidTarget()
        {
            return m_Target != null;
        }
    }
}
