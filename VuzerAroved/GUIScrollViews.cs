using System;
using System.Collections.Generic;

namespace VuzerAroved
{
    // Scroll views and scrollbars: a large view seen through a smaller rectangle, with bars that
    // appear when it does not fit; scrollbars are sliders with an arrow button at each end that
    // steps the value while held.
    public partial class GUI
    {
        static readonly int s_ScrollviewHash = "scrollView".GetHashCode();
        static readonly Stack<ScrollViewState> s_ScrollViewStates = new Stack<ScrollViewState>();
        // Wheel units per unit of the wheel's delta.
        const float kWheelStep = 20;
        static readonly TimeSpan kFirstArrowRepeat = TimeSpan.FromMilliseconds(250);
        static readonly TimeSpan kArrowRepeat = TimeSpan.FromMilliseconds(30);

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, skin.horizontalScrollbar,
                                   skin.verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   skin.horizontalScrollbar, skin.verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar,
                                   skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                                 bool alwaysShowVertical, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                                 GUIStyle background)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ScrollviewHash, FocusType.Passive);
            ScrollViewState state = (ScrollViewState)GUIUtility.GetStateObject(typeof(ScrollViewState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.visibleRect = state.viewRect = viewRect;
            state.visibleRect.width = position.width;
            state.visibleRect.height = position.height;
            s_ScrollViewStates.Push(state);

            Rect clipRect = new Rect(position);
            switch (Event.current.type)
            {
                case EventType.Used:
                    break;
                case EventType.Layout:
                    ReserveScrollbarIds();
                    ReserveScrollbarIds();
                    break;
                default:
                    bool needsVertical = alwaysShowVertical, needsHorizontal = alwaysShowHorizontal;
                    if (needsHorizontal || viewRect.width > clipRect.width)
                    {
                        state.visibleRect.height = position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        clipRect.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        needsHorizontal = true;
                    }
                    if (needsVertical || viewRect.height > clipRect.height)
                    {
                        state.visibleRect.width = position.width - verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                        clipRect.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                        needsVertical = true;
                        if (!needsHorizontal && viewRect.width > clipRect.width)
                        {
                            state.visibleRect.height = position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                            clipRect.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                            needsHorizontal = true;
                        }
                    }
                    if (Event.current.type == EventType.Repaint && background != GUIStyle.none)
                        background.Draw(position, position.Contains(Event.current.mousePosition), false,
                                        needsHorizontal && needsVertical, false);

                    if (needsHorizontal && horizontalScrollbar != GUIStyle.none)
                        scrollPosition.x = HorizontalScrollbar(new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight,
                                                                        clipRect.width, horizontalScrollbar.fixedHeight),
                                                               scrollPosition.x, Mathf.Min(clipRect.width, viewRect.width), 0,
                                                               viewRect.width, horizontalScrollbar);
                    else
                    {
                        ReserveScrollbarIds();
                        scrollPosition.x = horizontalScrollbar != GUIStyle.none
                                               ? 0
                                               : Mathf.Clamp(scrollPosition.x, 0, Mathf.Max(viewRect.width - position.width, 0));
                    }

                    if (needsVertical && verticalScrollbar != GUIStyle.none)
                        scrollPosition.y = VerticalScrollbar(new Rect(clipRect.xMax + verticalScrollbar.margin.left, clipRect.y,
                                                                      verticalScrollbar.fixedWidth, clipRect.height),
                                                             scrollPosition.y, Mathf.Min(clipRect.height, viewRect.height), 0,
                                                             viewRect.height, verticalScrollbar);
                    else
                    {
                        ReserveScrollbarIds();
                        scrollPosition.y = verticalScrollbar != GUIStyle.none
                                               ? 0
                                               : Mathf.Clamp(scrollPosition.y, 0, Mathf.Max(viewRect.height - position.height, 0));
                    }
                    break;
            }
            GUIClip.Push(clipRect, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)),
                         Vector2.zero, false);
            return scrollPosition;
        }

        // A hidden bar still takes its three ids, so that later controls keep theirs.
        static void ReserveScrollbarIds()
        {
            GUIUtility.GetControlID(s_SliderHash, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
        }

        public static void EndScrollView()
        {
            EndScrollView(true);
        }

        public static void EndScrollView(bool handleScrollWheel)
        {
            GUIUtility.CheckOnGUI();
            ScrollViewState state = s_ScrollViewStates.Peek();
            GUIClip.Pop();
            s_ScrollViewStates.Pop();
            if (handleScrollWheel && Event.current.type == EventType.ScrollWheel && state.position.Contains(Event.current.mousePosition))
            {
                state.scrollPosition.x = Mathf.Clamp(state.scrollPosition.x + Event.current.delta.x * kWheelStep, 0,
                                                     state.viewRect.width - state.visibleRect.width);
                state.scrollPosition.y = Mathf.Clamp(state.scrollPosition.y + Event.current.delta.y * kWheelStep, 0,
                                                     state.viewRect.height - state.visibleRect.height);
                state.apply = true;
                Event.current.Use();
            }
        }

        public static ScrollViewState GetTopScrollView()
        {
            return s_ScrollViewStates.Count != 0 ? s_ScrollViewStates.Peek() : null;
        }

        public static void ScrollTo(Rect position)
        {
            ScrollViewState top = GetTopScrollView();
            if (top != null)
                top.ScrollTo(position);
        }

        public static bool ScrollTowards(Rect position, float maxDelta)
        {
            ScrollViewState top = GetTopScrollView();
            return top != null && top.ScrollTowards(position, maxDelta);
        }

        // ---- scrollbars ----

        // Without a style the skin's own parts, not whatever its name lookup answers: a custom
        // style may carry the same name as one of them.
        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            GUISkin current = skin;
            return Scroller(position, value, size, leftValue, rightValue, current.horizontalScrollbar, current.horizontalScrollbarThumb,
                            current.horizontalScrollbarLeftButton, current.horizontalScrollbarRightButton, true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            return Scroller(position, value, size, leftValue, rightValue, style,
                            skin.GetStyle(style.name + GUIStyleNames.ThumbSuffix),
                            skin.GetStyle(style.name + GUIStyleNames.LeftButtonSuffix),
                            skin.GetStyle(style.name + GUIStyleNames.RightButtonSuffix), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            GUISkin current = skin;
            return Scroller(position, value, size, topValue, bottomValue, current.verticalScrollbar, current.verticalScrollbarThumb,
                            current.verticalScrollbarUpButton, current.verticalScrollbarDownButton, false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            return Scroller(position, value, size, topValue, bottomValue, style,
                            skin.GetStyle(style.name + GUIStyleNames.ThumbSuffix),
                            skin.GetStyle(style.name + GUIStyleNames.UpButtonSuffix),
                            skin.GetStyle(style.name + GUIStyleNames.DownButtonSuffix), false);
        }

        internal static float Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle slider,
                                       GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton, bool horiz)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position);
            Rect sliderRect, minRect, maxRect;
            if (horiz)
            {
                sliderRect = new Rect(position.x + leftButton.fixedWidth, position.y,
                                      position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
                minRect = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
                maxRect = new Rect(position.xMax - rightButton.fixedWidth, position.y, rightButton.fixedWidth, position.height);
            }
            else
            {
                sliderRect = new Rect(position.x, position.y + leftButton.fixedHeight, position.width,
                                      position.height - leftButton.fixedHeight - rightButton.fixedHeight);
                minRect = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
                maxRect = new Rect(position.x, position.yMax - rightButton.fixedHeight, position.width, rightButton.fixedHeight);
            }
            value = Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            bool wasMouseUpEvent = Event.current.type == EventType.MouseUp;
            float direction = leftValue < rightValue ? 1 : -1;
            if (ScrollerRepeatButton(id, minRect, leftButton))
                value -= s_ScrollStepSize * direction;
            if (ScrollerRepeatButton(id, maxRect, rightButton))
                value += s_ScrollStepSize * direction;
            if (wasMouseUpEvent && Event.current.type == EventType.Used)
                s_ScrollControlId = 0;
            return leftValue < rightValue ? Mathf.Clamp(value, leftValue, rightValue - size)
                                          : Mathf.Clamp(value, rightValue, leftValue - size);
        }

        // One arrow: a step on its first repaint or release after the press, again after a quarter
        // second, then every 30 ms while held.
        static bool ScrollerRepeatButton(int scrollerID, Rect rect, GUIStyle style)
        {
            bool changed = false;
            if (DoRepeatButton(rect, GUIContent.none, style, FocusType.Passive))
            {
                bool firstClick = s_ScrollControlId != scrollerID;
                s_ScrollControlId = scrollerID;
                DateTime now = Now();
                if (firstClick)
                {
                    changed = true;
                    nextScrollStepTime = now.Add(kFirstArrowRepeat);
                }
                else if (now >= nextScrollStepTime)
                {
                    changed = true;
                    nextScrollStepTime = now.Add(kArrowRepeat);
                }
                if (Event.current.type == EventType.Repaint)
                    InternalRepaintEditorWindow();
            }
            return changed;
        }
    }
}
