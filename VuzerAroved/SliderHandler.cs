using System;

namespace VuzerAroved
{
    // One slider or scrollbar body for one event: its rectangle, value, thumb extent (0 for a
    // plain slider), range (start may exceed end), styles, direction and control id. The drag
    // survives between events in the id's SliderState.
    internal struct SliderHandler
    {
        readonly Rect position;
        readonly float currentValue;
        readonly float size;
        readonly float start;
        readonly float end;
        readonly GUIStyle slider;
        readonly GUIStyle thumb;
        readonly bool horiz;
        readonly int id;

        // A press in a scrollbar's trough repeats after this, then at the step interval.
        static readonly TimeSpan kFirstRepeat = TimeSpan.FromMilliseconds(250);
        static readonly TimeSpan kRepeat = TimeSpan.FromMilliseconds(30);
        // A thumb narrower or lower than this is grabbed within this extent around its centre.
        const float kMinimumGrabSize = 12;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle slider,
                             GUIStyle thumb, bool horiz, int id)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.slider = slider;
            this.thumb = thumb;
            this.horiz = horiz;
            this.id = id;
        }

        public float Handle()
        {
            if (slider == null || thumb == null)
                return currentValue;
            switch (CurrentEventType())
            {
                case EventType.MouseDown: return OnMouseDown();
                case EventType.MouseDrag: return OnMouseDrag();
                case EventType.MouseUp: return OnMouseUp();
                case EventType.Repaint: return OnRepaint();
                default: return currentValue;
            }
        }

        float OnMouseDown()
        {
            if (!position.Contains(CurrentEvent().mousePosition) || IsEmptySlider())
                return currentValue;
            GUI.scrollTroughSide = 0;
            GUIUtility.hotControl = id;
            CurrentEvent().Use();
            if (ThumbSelectionRect().Contains(CurrentEvent().mousePosition))
            {
                StartDraggingWithValue(ClampedCurrentValue());
                return currentValue;
            }
            GUI.changed = true;
            if (SupportsPageMovements())
            {
                SliderState().isDragging = false;
                GUI.nextScrollStepTime = GUI.Now().Add(kFirstRepeat);
                GUI.scrollTroughSide = CurrentScrollTroughSide();
                return PageMovementValue();
            }
            // A track no longer than the thumb has no value per pixel: the press cannot say
            // where the value goes, so it stays.
            if (!HasTrack())
                return currentValue;
            float newValue = ValueForCurrentMousePosition();
            StartDraggingWithValue(newValue);
            return Clamp(newValue);
        }

        float OnMouseDrag()
        {
            if (GUIUtility.hotControl != id)
                return currentValue;
            SliderState state = SliderState();
            if (!state.isDragging)
                return currentValue;
            GUI.changed = true;
            CurrentEvent().Use();
            if (!HasTrack())
                return currentValue;
            float deltaPos = MousePosition() - state.dragStartPos;
            return Clamp(state.dragStartValue + deltaPos / ValuesPerPixel());
        }

        float OnMouseUp()
        {
            if (GUIUtility.hotControl == id)
            {
                CurrentEvent().Use();
                GUIUtility.hotControl = 0;
            }
            return currentValue;
        }

        float OnRepaint()
        {
            slider.Draw(position, GUIContent.none, id);
            if (!IsEmptySlider())
                thumb.Draw(ThumbRect(), GUIContent.none, id);
            if (GUIUtility.hotControl != id || !position.Contains(CurrentEvent().mousePosition) || IsEmptySlider())
                return currentValue;
            if (ThumbRect().Contains(CurrentEvent().mousePosition))
            {
                if (GUI.scrollTroughSide != 0)
                    GUIUtility.hotControl = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            DateTime now = GUI.Now();
            if (now < GUI.nextScrollStepTime)
                return currentValue;
            if (CurrentScrollTroughSide() != GUI.scrollTroughSide)
                return currentValue;
            GUI.nextScrollStepTime = now.Add(kRepeat);
            if (SupportsPageMovements())
            {
                SliderState().isDragging = false;
                GUI.changed = true;
                return PageMovementValue();
            }
            return ClampedCurrentValue();
        }

        EventType CurrentEventType() { return CurrentEvent().GetTypeForControl(id); }
        static Event CurrentEvent() { return Event.current; }

        int CurrentScrollTroughSide()
        {
            float mouse = horiz ? CurrentEvent().mousePosition.x : CurrentEvent().mousePosition.y;
            float thumbPos = horiz ? ThumbRect().x : ThumbRect().y;
            return mouse > thumbPos ? 1 : -1;
        }

        bool IsEmptySlider() { return start == end; }

        bool SupportsPageMovements() { return size != 0 && GUI.usePageScrollbars; }

        float PageMovementValue()
        {
            float newValue = currentValue;
            int sign = start > end ? -1 : 1;
            if (MousePosition() > PageUpMovementBound())
                newValue += size * sign * .9f;
            else
                newValue -= size * sign * .9f;
            return Clamp(newValue);
        }

        float PageUpMovementBound()
        {
            if (horiz)
                return ThumbRect().xMax - position.x;
            return ThumbRect().yMax - position.y;
        }

        float ValueForCurrentMousePosition()
        {
            if (horiz)
                return (MousePosition() - ThumbRect().width * .5f) / ValuesPerPixel() + start - size * .5f;
            return (MousePosition() - ThumbRect().height * .5f) / ValuesPerPixel() + start - size * .5f;
        }

        float Clamp(float value) { return Mathf.Clamp(value, MinValue(), MaxValue()); }

        Rect ThumbSelectionRect()
        {
            Rect selection = ThumbRect();
            if (selection.width < kMinimumGrabSize)
            {
                selection.x -= (kMinimumGrabSize - selection.width) / 2;
                selection.width = kMinimumGrabSize;
            }
            if (selection.height < kMinimumGrabSize)
            {
                selection.y -= (kMinimumGrabSize - selection.height) / 2;
                selection.height = kMinimumGrabSize;
            }
            return selection;
        }

        void StartDraggingWithValue(float dragStartValue)
        {
            SliderState state = SliderState();
            state.dragStartPos = MousePosition();
            state.dragStartValue = dragStartValue;
            state.isDragging = true;
        }

        SliderState SliderState()
        {
            return (SliderState)GUIUtility.GetStateObject(typeof(SliderState), id);
        }

        Rect ThumbRect() { return horiz ? HorizontalThumbRect() : VerticalThumbRect(); }

        Rect VerticalThumbRect()
        {
            float valuesPerPixel = ValuesPerPixel();
            if (start < end)
                return new Rect(position.x + slider.padding.left, (ClampedCurrentValue() - start) * valuesPerPixel + position.y + slider.padding.top,
                                position.width - slider.padding.horizontal, size * valuesPerPixel + ThumbSize());
            return new Rect(position.x + slider.padding.left, (ClampedCurrentValue() + size - start) * valuesPerPixel + position.y + slider.padding.top,
                            position.width - slider.padding.horizontal, size * -valuesPerPixel + ThumbSize());
        }

        Rect HorizontalThumbRect()
        {
            float valuesPerPixel = ValuesPerPixel();
            if (start < end)
                return new Rect((ClampedCurrentValue() - start) * valuesPerPixel + position.x + slider.padding.left, position.y + slider.padding.top,
                                size * valuesPerPixel + ThumbSize(), position.height - slider.padding.vertical);
            return new Rect((ClampedCurrentValue() + size - start) * valuesPerPixel + position.x + slider.padding.left, position.y + slider.padding.top,
                            size * -valuesPerPixel + ThumbSize(), position.height - slider.padding.vertical);
        }

        float ClampedCurrentValue() { return Clamp(currentValue); }

        float MousePosition()
        {
            if (horiz)
                return CurrentEvent().mousePosition.x - position.x;
            return CurrentEvent().mousePosition.y - position.y;
        }

        // Pixels per value unit (negative for a reversed range).
        float ValuesPerPixel()
        {
            if (horiz)
                return (position.width - slider.padding.horizontal - ThumbSize()) / (end - start);
            return (position.height - slider.padding.vertical - ThumbSize()) / (end - start);
        }

        bool HasTrack()
        {
            float valuesPerPixel = ValuesPerPixel();
            return valuesPerPixel != 0 && !float.IsNaN(valuesPerPixel) && !float.IsInfinity(valuesPerPixel);
        }

        float ThumbSize()
        {
            if (horiz)
                return thumb.fixedWidth != 0 ? thumb.fixedWidth : thumb.padding.horizontal;
            return thumb.fixedHeight != 0 ? thumb.fixedHeight : thumb.padding.vertical;
        }

        float MaxValue() { return Mathf.Max(start, end) - size; }
        float MinValue() { return Mathf.Min(start, end); }
    }
}
