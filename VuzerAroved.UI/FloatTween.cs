using VuzerAroved;
using VuzerAroved.Events;

namespace VuzerAroved.UI.CoroutineTween
{
    // A fade of one value.
    public struct FloatTween : ITweenValue
    {
        FloatTweenCallback m_Target;
        float m_StartValue;
        float m_TargetValue;
        float m_Duration;
        bool m_IgnoreTimeScale;

        public float startValue
        {
            get { return m_StartValue; }
            set { m_StartValue = value; }
        }

        public float targetValue
        {
            get { return m_TargetValue; }
            set { m_TargetValue = value; }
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
            m_Target.Invoke(Mathf.Lerp(m_StartValue, m_TargetValue, floatPercentage));
        }

        // Written again on ColorTween: both are structs the tween runner copies by value, so no
        // base can carry these members, and each callback list has its own value type.
        public void AddOnChangedCallback(DerudAction<float> callback)
        {
            if (m_Target == null)
                m_Target = new FloatTweenCallback();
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
