using System;
using System.Collections;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.Events;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // Raises onClick on a left click or a submit; a submit shows the pressed look for one fade.
    [AddComponentMenu("UI/Button", 30)]
    public class Button : Selectable, IPointerClickHandler, ISubmitHandler
    {
        [Serializable]
        public class ButtonClickedEvent : DerudEvent
        {
        }

        [FormerlySerializedAs("onClick")] [SerializeField] ButtonClickedEvent m_OnClick = new ButtonClickedEvent();

        protected Button()
        {
        }

        public ButtonClickedEvent onClick
        {
            get { return m_OnClick; }
            set { m_OnClick = value; }
        }

        void Press()
        {
            if (!IsActive() || !IsInteractable())
                return;
            m_OnClick.Invoke();
        }

        public virtual void OnPointerClick(PointerEventData eventData)
        {
            if (eventData.button != PointerEventData.InputButton.Left)
                return;
            Press();
        }

        public virtual void OnSubmit(BaseEventData eventData)
        {
            Press();
            // A listener may have disabled the button.
            if (!IsActive() || !IsInteractable())
                return;
            DoStateTransition(SelectionState.Pressed, false);
            StartCoroutine(OnFinishSubmit());
        }

        IEnumerator OnFinishSubmit()
        {
            float fadeTime = colors.fadeDuration;
            float elapsedTime = 0f;
            while (elapsedTime < fadeTime)
            {
                elapsedTime += Time.unscaledDeltaTime;
                yield return null;
            }
            DoStateTransition(currentSelectionState, false);
        }
    }
}
