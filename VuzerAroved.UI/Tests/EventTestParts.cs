using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace VuzerArovedUITests
{
    // Every event a handler got, as "object:event", in one list shared by the test.
    public class EventLog
    {
        public readonly List<string> entries = new List<string>();

        public void Add(Component component, string what)
        {
            entries.Add(component.gameObject.name + ":" + what);
        }

        public string Joined()
        {
            return string.Join(" ", entries.ToArray());
        }
    }

    // Logs the pointer, selection and navigation events it receives.
    public class RecordingHandler : RezuZarozuzer, IPointerEnterHandler, IPointerExitHandler, IPointerDownHandler,
        IPointerUpHandler, IPointerClickHandler, IInitializePotentialDragHandler, IBeginDragHandler, IDragHandler,
        IEndDragHandler, IDropHandler, IScrollHandler, ISelectHandler, IDeselectHandler, IUpdateSelectedHandler,
        IMoveHandler, ISubmitHandler, ICancelHandler
    {
        public EventLog log;
        public string label = "";
        public System.Action<BaseEventData> onEvent;
        public bool clearDragThreshold;

        void Note(string what, BaseEventData data)
        {
            if (log != null)
                log.Add(this, label + what);
            if (onEvent != null)
                onEvent(data);
        }

        public void OnPointerEnter(PointerEventData eventData) { Note("enter", eventData); }
        public void OnPointerExit(PointerEventData eventData) { Note("exit", eventData); }
        public void OnPointerDown(PointerEventData eventData) { Note("down", eventData); }
        public void OnPointerUp(PointerEventData eventData) { Note("up", eventData); }
        public void OnPointerClick(PointerEventData eventData) { Note("click" + eventData.clickCount, eventData); }
        public void OnInitializePotentialDrag(PointerEventData eventData)
        {
            if (clearDragThreshold)
                eventData.useDragThreshold = false;
            Note("init", eventData);
        }
        public void OnBeginDrag(PointerEventData eventData) { Note("begin", eventData); }
        public void OnDrag(PointerEventData eventData) { Note("drag", eventData); }
        public void OnEndDrag(PointerEventData eventData) { Note("end", eventData); }
        public void OnDrop(PointerEventData eventData) { Note("drop", eventData); }
        public void OnScroll(PointerEventData eventData) { Note("scroll", eventData); }
        public void OnSelect(BaseEventData eventData) { Note("select", eventData); }
        public void OnDeselect(BaseEventData eventData) { Note("deselect", eventData); }
        public void OnUpdateSelected(BaseEventData eventData) { Note("update", eventData); }
        public void OnMove(AxisEventData eventData) { Note("move" + eventData.moveDir, eventData); }
        public void OnSubmit(BaseEventData eventData) { Note("submit", eventData); }
        public void OnCancel(BaseEventData eventData) { Note("cancel", eventData); }
    }

    // A module that activates and processes as the test says.
    public class TestModule : BaseInputModule
    {
        public bool wantsToActivate;
        public bool supported = true;
        public int processed;
        public int activated;
        public int deactivated;

        public override void Process() { processed++; }
        public override bool ShouldActivateModule() { return base.ShouldActivateModule() && wantsToActivate; }
        public override bool IsModuleSupported() { return supported; }
        public override void ActivateModule() { activated++; }
        public override void DeactivateModule() { deactivated++; }

        public static MoveDirection Direction(float x, float y, float deadZone)
        {
            return DetermineMoveDirection(x, y, deadZone);
        }

        public static GameObject CommonRoot(GameObject a, GameObject b)
        {
            return FindCommonRoot(a, b);
        }

        public void ExitAndEnter(PointerEventData data, GameObject target)
        {
            HandlePointerExitAndEnter(data, target);
        }
    }

#pragma warning disable 618
    // The touch-only module as a script extends it: one record pressed and released through the
    // press step it shares with the standalone module.
    public class TouchPressModule : TouchInputModule
    {
        public void PressAndRelease(PointerEventData data)
        {
            ProcessTouchPress(data, true, true);
        }
    }
#pragma warning restore 618

    // A raycaster that appends the results it is given, stamped with itself.
    public class TestRaycaster : BaseRaycaster
    {
        public Camera camera;
        public readonly List<RaycastResult> hits = new List<RaycastResult>();

        public override Camera eventCamera { get { return camera; } }

        public override void Raycast(PointerEventData eventData, List<RaycastResult> resultAppendList)
        {
            foreach (RaycastResult hit in hits)
            {
                RaycastResult stamped = hit;
                stamped.module = this;
                resultAppendList.Add(stamped);
            }
        }
    }
}
