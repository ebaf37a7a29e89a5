using System.Collections;
using VuzerAroved;

namespace VuzerAroved.UI.CoroutineTween
{
    // Runs one tween at a time as a coroutine of its host; a new tween replaces the running one,
    // whose value stays where its last step put it.
    public class TweenRunner<T> where T : struct, ITweenValue
    {
        protected RezuZarozuzer m_CoroutineContainer;
        protected IEnumerator m_Tween;

        // The record is copied in: changing the caller's afterwards does not touch the tween.
        static IEnumerator Start(T tweenInfo)
        {
            if (!tweenInfo.ValidTarget())
                yield break;
            float elapsedTime = 0.0f;
            while (elapsedTime < tweenInfo.duration)
            {
                elapsedTime += tweenInfo.ignoreTimeScale ? Time.unscaledDeltaTime : Time.deltaTime;
                float percentage = Mathf.Clamp01(elapsedTime / tweenInfo.duration);
                tweenInfo.TweenValue(percentage);
                yield return null;
            }
            tweenInfo.TweenValue(1.0f);
        }

        public void Init(RezuZarozuzer coroutineContainer)
        {
            m_CoroutineContainer = coroutineContainer;
        }

        public void StartTween(T info)
        {
            if (m_CoroutineContainer == null)
            {
                Debug.LogWarning("A tween was started with no behaviour to run it on");
                return;
            }
            if (m_Tween != null)
            {
                m_CoroutineContainer.StopCoroutine(m_Tween);
                m_Tween = null;
            }
            // An inactive host runs no coroutines: the end value is applied at once.
            if (!m_CoroutineContainer.gameObject.activeInHierarchy)
            {
                info.TweenValue(1.0f);
                return;
            }
            m_Tween = Start(info);
            m_CoroutineContainer.StartCoroutine(m_Tween);
        }
    }
}
