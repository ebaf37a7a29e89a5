using System;
using System.Collections;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // A loading screen: shown between the old place and the new one, it ends the loading by
    // itself after its intro (m_ManualEnd false) or when game code calls EndLoading or
    // BreakAndGoTo. Its callbacks come from the change that shows it (InitInfos) and each is
    // used once. Main thread only.
    public class UIScreenLoading : UIScreen
    {
        Action<RData, object, Action<UIScreen>> m_OnEndLoading;
        Action<UIScreenLoading> m_OnLoadingReady;
        public bool m_ManualEnd = true;
        public float m_AutoEndDelay = 2.0f;
        protected RData m_From;
        protected RData m_To;

        public RData From { get { return m_From; } }
        public RData To { get { return m_To; } }

        // Only the four-element array a change hands over; other infos are ignored.
        public override void InitInfos(object infos)
        {
            object[] values = infos as object[];
            if (values == null || values.Length != 4)
                return;
            m_OnLoadingReady = (Action<UIScreenLoading>)values[0];
            m_OnEndLoading = (Action<RData, object, Action<UIScreen>>)values[1];
            m_From = (RData)values[2];
            m_To = (RData)values[3];
        }

        public override void OnAnimationDoneCall(bool intro)
        {
            if (!intro)
                return;
            if (m_OnLoadingReady != null)
            {
                Action<UIScreenLoading> ready = m_OnLoadingReady;
                m_OnLoadingReady = null;
                ready(this);
            }
            if (!m_ManualEnd)
                this.StartCoroutineAdvanced(WaitAndLoadNextScene());
        }

        public IEnumerator WaitAndLoadNextScene()
        {
            yield return new WaitForSeconds(m_AutoEndDelay);
            EndLoading();
        }

        public virtual void EndLoading()
        {
            BreakAndGoTo(null, null, null);
        }

        public void BreakAndGoTo(RData screenData, object infos, Action<UIScreen> onLoaded)
        {
            if (m_OnEndLoading == null)
                return;
            Action<RData, object, Action<UIScreen>> end = m_OnEndLoading;
            m_OnEndLoading = null;
            end(screenData, infos, onLoaded);
        }
    }
}
