namespace AppUI
{
    // A menu with a zoom button that slides its panels out of the way: state 0 of the button is
    // the normal view, state 1 the zoomed one. The subclass enlarges or restores its view.
    public abstract class AbstractPanelMenu : MenuBase
    {
        public MultiStateButton zoomButton;
        public MenuPanel firstPanel;
        public MenuPanel secondPanel;
        public MenuPanel thirdPanel;
        protected bool isZoomed;

        public bool IsZoomed { get { return isZoomed; } }

        protected abstract void ActivateZoom();
        protected abstract void DeactivateZoom();

        public void OnZoomClicked()
        {
            SoundCues.Click();
            isZoomed = !isZoomed;
            foreach (MenuPanel panel in new[] { firstPanel, secondPanel, thirdPanel })
            {
                if (panel != null)
                    panel.DisplayPanel(!isZoomed, false);
            }
            if (zoomButton != null)
                zoomButton.ChangeState(isZoomed ? 1 : 0);
            if (isZoomed)
                ActivateZoom();
            else
                DeactivateZoom();
        }
    }
}
