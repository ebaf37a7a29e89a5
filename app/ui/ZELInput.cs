using VuzerAroved;

namespace AppUI
{
    // A text input that opens for editing only when it is clicked, never on a mere change of
    // selection, and closes as soon as the selection leaves it. Its Start takes the place of the
    // toolkit input's own (the engine runs the most derived Start only).
    public class ZELInput : UIInput
    {
        protected new void Start()
        {
            UIEventListener listener = UIEventListener.Get(gameObject);
            listener.onClick += OnClickHandler;
        }

        protected void OnDestroy()
        {
            UIEventListener listener = GetComponent<UIEventListener>();
            if (listener != null)
                listener.onClick -= OnClickHandler;
        }

        public void OnClickHandler(GameObject go)
        {
            OnSelectEvent();
        }

        protected override void OnSelect(bool isSelected)
        {
            if (!isSelected)
                OnDeselectEvent();
        }
    }
}
