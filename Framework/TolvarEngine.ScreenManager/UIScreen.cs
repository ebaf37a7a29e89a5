using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace TolvarEngine
{
    // One intro and one outro routine of a screen; every component on a screen's root that
    // implements it takes part, all of them running together.
    public interface IUIScreenAnimation
    {
        IEnumerator PlayIntro();
        IEnumerator PlayOutro();
    }

    // The base component of every screen prefab. It lists the screen's cameras (the manager
    // numbers and switches them), names its default layer and runs the screen's animations; it
    // animates nothing itself. The cameras are borrowed: the screen's own hierarchy owns them.
    // Main thread only.
    public class UIScreen : DerudBehaviour
    {
        public List<Camera> m_Cameras = new List<Camera>();
        public Layer m_Layer = new Layer();
        // Filled on first use; never saved, so built prefabs read as before.
        [NonSerialized] BaseRaycaster[] m_BaseRaycasters;

        // Called once after instantiation and before registration, with the request's infos.
        public virtual void InitInfos(object infos) { }

        // Null while the screen is inactive; the handle ends after OnAnimationDoneCall(true).
        public virtual Coroutine StartIntro()
        {
            return StartAnimations(true);
        }

        public virtual Coroutine StartOutro()
        {
            return StartAnimations(false);
        }

        public virtual void OnAnimationDoneCall(bool intro) { }

        // A screen destroyed by other code than the manager asks the manager to drop its record.
        protected new virtual void OnDestroy()
        {
            base.OnDestroy();
            if (ScreenManager.IsEnabled && ScreenManager.Instance.ContainsScreen(this))
                ScreenManager.Instance.HideScreen(this);
        }

        public void UpdateScreenCameras()
        {
            ScreenManager.Instance.UpdateScreenCameras(this);
        }

        public void RestoreScreenCamerasInputs()
        {
            ScreenManager.Instance.RestoreScreenCamerasInputs(this);
        }

        // The UI raycasters of the screen's hierarchy (inactive parts included, so that a part
        // switched on later is covered by an input switch made before), searched once.
        public BaseRaycaster[] BaseRaycasters
        {
            get { return m_BaseRaycasters ?? BaseRaycastersRefresh; }
        }

        // For callers that know the screen's children changed.
        public BaseRaycaster[] BaseRaycastersRefresh
        {
            get
            {
                m_BaseRaycasters = GetComponentsInChildren<BaseRaycaster>(true);
                return m_BaseRaycasters;
            }
        }

        Coroutine StartAnimations(bool intro)
        {
            if (!gameObject.activeInHierarchy)
                return null;
            List<IEnumerator> routines = new List<IEnumerator>();
            foreach (Component component in GetComponents<Component>())
            {
                IUIScreenAnimation animation = component as IUIScreenAnimation;
                if (animation != null)
                    routines.Add(intro ? animation.PlayIntro() : animation.PlayOutro());
            }
            return this.StartCoroutineAdvanced(PlayAnimations(routines.ToArray(), intro));
        }

        IEnumerator PlayAnimations(IEnumerator[] routines, bool intro)
        {
            yield return MultiRoutine.StartCoroutines(this, routines);
            OnAnimationDoneCall(intro);
        }
    }
}
