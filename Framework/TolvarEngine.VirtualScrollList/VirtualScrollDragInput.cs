using System;
using TolvarEngine.Extension;
using VuzerAroved.EventSystems;

namespace TolvarEngine
{
    // Relays the event system's pointer and drag events of one object to the list's drag
    // behaviour; it does nothing else.
    public class VirtualScrollDragInput : DerudBehaviour, IBeginDragHandler, IDragHandler, IEndDragHandler,
                                          IPointerDownHandler, IPointerUpHandler, IPointerEnterHandler, IPointerExitHandler
    {
        public event Action<PointerEventData> BeginDrag;
        public event Action<PointerEventData> Drag;
        public event Action<PointerEventData> EndDrag;
        public event Action<PointerEventData> PointerDown;
        public event Action<PointerEventData> PointerUp;
        public event Action<PointerEventData> PointerEnter;
        public event Action<PointerEventData> PointerExit;

        public void OnBeginDrag(PointerEventData eventData) { BeginDrag.SafeInvokeExt(eventData); }
        public void OnDrag(PointerEventData eventData) { Drag.SafeInvokeExt(eventData); }
        public void OnEndDrag(PointerEventData eventData) { EndDrag.SafeInvokeExt(eventData); }
        public void OnPointerDown(PointerEventData eventData) { PointerDown.SafeInvokeExt(eventData); }
        public void OnPointerUp(PointerEventData eventData) { PointerUp.SafeInvokeExt(eventData); }
        public void OnPointerEnter(PointerEventData eventData) { PointerEnter.SafeInvokeExt(eventData); }
        public void OnPointerExit(PointerEventData eventData) { PointerExit.SafeInvokeExt(eventData); }

        protected new virtual void OnDestroy()
        {
            BeginDrag = null;
            Drag = null;
            EndDrag = null;
            PointerDown = null;
            PointerUp = null;
            PointerEnter = null;
            PointerExit = null;
            base.OnDestroy();
        }
    }
}
