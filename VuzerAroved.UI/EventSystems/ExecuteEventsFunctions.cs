namespace VuzerAroved.EventSystems
{
    // The seventeen event functions, each built once over a call of its interface method.
    public static partial class ExecuteEvents
    {
        static void Execute_OnPointerEnter(IPointerEnterHandler handler, BaseEventData eventData)
        {
            handler.OnPointerEnter(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IPointerEnterHandler> s_PointerEnterHandler = Execute_OnPointerEnter;

        public static EventFunction<IPointerEnterHandler> pointerEnterHandler
        {
            get { return s_PointerEnterHandler; }
        }

        static void Execute_OnPointerExit(IPointerExitHandler handler, BaseEventData eventData)
        {
            handler.OnPointerExit(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IPointerExitHandler> s_PointerExitHandler = Execute_OnPointerExit;

        public static EventFunction<IPointerExitHandler> pointerExitHandler
        {
            get { return s_PointerExitHandler; }
        }

        static void Execute_OnPointerDown(IPointerDownHandler handler, BaseEventData eventData)
        {
            handler.OnPointerDown(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IPointerDownHandler> s_PointerDownHandler = Execute_OnPointerDown;

        public static EventFunction<IPointerDownHandler> pointerDownHandler
        {
            get { return s_PointerDownHandler; }
        }

        static void Execute_OnPointerUp(IPointerUpHandler handler, BaseEventData eventData)
        {
            handler.OnPointerUp(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IPointerUpHandler> s_PointerUpHandler = Execute_OnPointerUp;

        public static EventFunction<IPointerUpHandler> pointerUpHandler
        {
            get { return s_PointerUpHandler; }
        }

        static void Execute_OnPointerClick(IPointerClickHandler handler, BaseEventData eventData)
        {
            handler.OnPointerClick(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IPointerClickHandler> s_PointerClickHandler = Execute_OnPointerClick;

        public static EventFunction<IPointerClickHandler> pointerClickHandler
        {
            get { return s_PointerClickHandler; }
        }

        static void Execute_OnInitializePotentialDrag(IInitializePotentialDragHandler handler, BaseEventData eventData)
        {
            handler.OnInitializePotentialDrag(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IInitializePotentialDragHandler> s_InitializePotentialDrag = Execute_OnInitializePotentialDrag;

        public static EventFunction<IInitializePotentialDragHandler> initializePotentialDrag
        {
            get { return s_InitializePotentialDrag; }
        }

        static void Execute_OnBeginDrag(IBeginDragHandler handler, BaseEventData eventData)
        {
            handler.OnBeginDrag(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IBeginDragHandler> s_BeginDragHandler = Execute_OnBeginDrag;

        public static EventFunction<IBeginDragHandler> beginDragHandler
        {
            get { return s_BeginDragHandler; }
        }

        static void Execute_OnDrag(IDragHandler handler, BaseEventData eventData)
        {
            handler.OnDrag(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IDragHandler> s_DragHandler = Execute_OnDrag;

        public static EventFunction<IDragHandler> dragHandler
        {
            get { return s_DragHandler; }
        }

        static void Execute_OnEndDrag(IEndDragHandler handler, BaseEventData eventData)
        {
            handler.OnEndDrag(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IEndDragHandler> s_EndDragHandler = Execute_OnEndDrag;

        public static EventFunction<IEndDragHandler> endDragHandler
        {
            get { return s_EndDragHandler; }
        }

        static void Execute_OnDrop(IDropHandler handler, BaseEventData eventData)
        {
            handler.OnDrop(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IDropHandler> s_DropHandler = Execute_OnDrop;

        public static EventFunction<IDropHandler> dropHandler
        {
            get { return s_DropHandler; }
        }

        static void Execute_OnScroll(IScrollHandler handler, BaseEventData eventData)
        {
            handler.OnScroll(ValidateEventData<PointerEventData>(eventData));
        }

        static readonly EventFunction<IScrollHandler> s_ScrollHandler = Execute_OnScroll;

        public static EventFunction<IScrollHandler> scrollHandler
        {
            get { return s_ScrollHandler; }
        }

        static void Execute_OnUpdateSelected(IUpdateSelectedHandler handler, BaseEventData eventData)
        {
            handler.OnUpdateSelected(eventData);
        }

        static readonly EventFunction<IUpdateSelectedHandler> s_UpdateSelectedHandler = Execute_OnUpdateSelected;

        public static EventFunction<IUpdateSelectedHandler> updateSelectedHandler
        {
            get { return s_UpdateSelectedHandler; }
        }

        static void Execute_OnSelect(ISelectHandler handler, BaseEventData eventData)
        {
            handler.OnSelect(eventData);
        }

        static readonly EventFunction<ISelectHandler> s_SelectHandler = Execute_OnSelect;

        public static EventFunction<ISelectHandler> selectHandler
        {
            get { return s_SelectHandler; }
        }

        static void Execute_OnDeselect(IDeselectHandler handler, BaseEventData eventData)
        {
            handler.OnDeselect(eventData);
        }

        static readonly EventFunction<IDeselectHandler> s_DeselectHandler = Execute_OnDeselect;

        public static EventFunction<IDeselectHandler> deselectHandler
        {
            get { return s_DeselectHandler; }
        }

        static void Execute_OnMove(IMoveHandler handler, BaseEventData eventData)
        {
            handler.OnMove(ValidateEventData<AxisEventData>(eventData));
        }

        static readonly EventFunction<IMoveHandler> s_MoveHandler = Execute_OnMove;

        public static EventFunction<IMoveHandler> moveHandler
        {
            get { return s_MoveHandler; }
        }

        static void Execute_OnSubmit(ISubmitHandler handler, BaseEventData eventData)
        {
            handler.OnSubmit(eventData);
        }

        static readonly EventFunction<ISubmitHandler> s_SubmitHandler = Execute_OnSubmit;

        public static EventFunction<ISubmitHandler> submitHandler
        {
            get { return s_SubmitHandler; }
        }

        static void Execute_OnCancel(ICancelHandler handler, BaseEventData eventData)
        {
            handler.OnCancel(eventData);
        }

        static readonly EventFunction<ICancelHandler> s_CancelHandler = Execute_OnCancel;

        public static EventFunction<ICancelHandler> cancelHandler
        {
            get { return s_CancelHandler; }
        }
    }
}
