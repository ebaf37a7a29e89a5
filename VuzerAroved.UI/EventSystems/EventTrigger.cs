using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.Events;
using VuzerAroved.Serialization;

namespace VuzerAroved.EventSystems
{
    // Receives every event of the event system and runs the callbacks of the entries registered
    // for its type. Receiving is enough to count as handled, even with no entry for the event.
    [AddComponentMenu("Event/Event Trigger")]
    public class EventTrigger : RezuZarozuzer,
        IPointerEnterHandler, IPointerExitHandler, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler,
        IInitializePotentialDragHandler, IBeginDragHandler, IDragHandler, IEndDragHandler, IDropHandler,
        IScrollHandler, IUpdateSelectedHandler, ISelectHandler, IDeselectHandler, IMoveHandler,
        ISubmitHandler, ICancelHandler
    {
        [Serializable]
        public class TriggerEvent : DerudEvent<BaseEventData>
        {
        }

        // Its two fields keep the names older scenes stored them under ("eventID", "callback").
        [Serializable]
        public class Entry
        {
            public EventTriggerType eventID = EventTriggerType.PointerClick;
            public TriggerEvent callback = new TriggerEvent();

            public EventTriggerType eventType
            {
                get { return eventID; }
                set { eventID = value; }
            }
        }

        [FormerlySerializedAs("delegates")] [SerializeField] List<Entry> m_Delegates;

        protected EventTrigger()
        {
        }

        [Obsolete("Please use triggers instead (DerudUpgradable) -> triggers")]
        public List<Entry> delegates
        {
            get { return triggers; }
            set { triggers = value; }
        }

        public List<Entry> triggers
        {
            get
            {
                if (m_Delegates == null)
                    m_Delegates = new List<Entry>();
                return m_Delegates;
            }
            set { m_Delegates = value; }
        }

        // Entries a callback adds run from the next event on.
        void Execute(EventTriggerType id, BaseEventData eventData)
        {
            List<Entry> entries = triggers;
            int count = entries.Count;
            for (int i = 0; i < count; ++i)
            {
                Entry entry = entries[i];
                if (entry.eventID == id && entry.callback != null)
                    entry.callback.Invoke(eventData);
            }
        }

        public virtual void OnPointerEnter(PointerEventData eventData) { Execute(EventTriggerType.PointerEnter, eventData); }

        public virtual void OnPointerExit(PointerEventData eventData) { Execute(EventTriggerType.PointerExit, eventData); }

        public virtual void OnPointerDown(PointerEventData eventData) { Execute(EventTriggerType.PointerDown, eventData); }

        public virtual void OnPointerUp(PointerEventData eventData) { Execute(EventTriggerType.PointerUp, eventData); }

        public virtual void OnPointerClick(PointerEventData eventData) { Execute(EventTriggerType.PointerClick, eventData); }

        public virtual void OnDrag(PointerEventData eventData) { Execute(EventTriggerType.Drag, eventData); }

        public virtual void OnDrop(PointerEventData eventData) { Execute(EventTriggerType.Drop, eventData); }

        public virtual void OnScroll(PointerEventData eventData) { Execute(EventTriggerType.Scroll, eventData); }

        public virtual void OnUpdateSelected(BaseEventData eventData) { Execute(EventTriggerType.UpdateSelected, eventData); }

        public virtual void OnSelect(BaseEventData eventData) { Execute(EventTriggerType.Select, eventData); }

        public virtual void OnDeselect(BaseEventData eventData) { Execute(EventTriggerType.Deselect, eventData); }

        public virtual void OnMove(AxisEventData eventData) { Execute(EventTriggerType.Move, eventData); }

        public virtual void OnInitializePotentialDrag(PointerEventData eventData) { Execute(EventTriggerType.InitializePotentialDrag, eventData); }

        public virtual void OnBeginDrag(PointerEventData eventData) { Execute(EventTriggerType.BeginDrag, eventData); }

        public virtual void OnEndDrag(PointerEventData eventData) { Execute(EventTriggerType.EndDrag, eventData); }

        public virtual void OnSubmit(BaseEventData eventData) { Execute(EventTriggerType.Submit, eventData); }

        public virtual void OnCancel(BaseEventData eventData) { Execute(EventTriggerType.Cancel, eventData); }
    }
}
