using VuzerAroved;

namespace AppUI
{
    // A toggle that shows or hides its object with its state, reports only when it turns on,
    // and is always off while disabled (disabling it hides the object). Main thread only.
    public class UIToggleGameObject : UIToggle
    {
        public override void Set(bool state)
        {
            if (!started)
            {
                base.Set(state);
                return;
            }
            if (isActive == state)
                return;
            if (group != 0 && state)
                UncheckGroup();
            isActive = state;
            ShowCheckMark(state);
            if (activeObject != null)
                activeObject.SetActive(state);
            ReportTurnedOn(state);
            PlayAnimation(state);
        }

        // current is cleared even when a handler throws, or later changes would go unreported.
        void ReportTurnedOn(bool state)
        {
            current = this;
            try
            {
                if (state && EventDelegate.IsValid(onChange))
                    EventDelegate.Execute(onChange);
            }
            finally
            {
                current = null;
            }
        }

        protected override void OnDisable()
        {
            base.OnDisable();
            Set(false);
        }
    }
}
