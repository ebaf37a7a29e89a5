namespace VuzerAroved
{
    // Toolbars and selection grids: one of several contents picked by pressing and releasing on
    // the grid (the nearest button counts), the selected one drawn on top.
    public partial class GUI
    {
        static readonly int s_ButtonGridHash = "ButtonGrid".GetHashCode();

        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, GUIContent.Temp(texts), skin.button); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, GUIContent.Temp(images), skin.button); }
        public static int Toolbar(Rect position, int selected, GUIContent[] content) { return Toolbar(position, selected, content, skin.button); }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(texts), style); }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(images), style); }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            GUIStyle firstStyle, midStyle, lastStyle;
            FindStyles(ref style, out firstStyle, out midStyle, out lastStyle, GUIStyleNames.FirstSuffix,
                       GUIStyleNames.MiddleSuffix, GUIStyleNames.LastSuffix);
            return DoButtonGrid(position, selected, contents, contents.Length, style, firstStyle, midStyle, lastStyle);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount) { return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount) { return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] content, int xCount) { return SelectionGrid(position, selected, content, xCount, null); }
        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, style); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, style); }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            if (style == null)
                style = skin.button;
            return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
        }

        internal static void FindStyles(ref GUIStyle style, out GUIStyle firstStyle, out GUIStyle midStyle, out GUIStyle lastStyle,
                                        string first, string mid, string last)
        {
            if (style == null)
                style = GUI.skin.button;
            string baseName = style.name;
            midStyle = GUI.skin.FindStyle(baseName + mid) ?? style;
            firstStyle = GUI.skin.FindStyle(baseName + first) ?? midStyle;
            lastStyle = GUI.skin.FindStyle(baseName + last) ?? midStyle;
        }

        internal static int CalcTotalHorizSpacing(int xCount, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Mathf.Max(firstStyle.margin.right, lastStyle.margin.left);
            int internalSpace = Mathf.Max(midStyle.margin.left, midStyle.margin.right);
            return Mathf.Max(firstStyle.margin.right, midStyle.margin.left) + Mathf.Max(midStyle.margin.right, lastStyle.margin.left) +
                   internalSpace * (xCount - 3);
        }

        static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style, GUIStyle firstStyle,
                                GUIStyle midStyle, GUIStyle lastStyle)
        {
            GUIUtility.CheckOnGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            if (xCount <= 0)
            {
                Debug.LogWarning("You are trying to create a SelectionGrid with zero or less elements to be displayed in the horizontal direction. Set xCount to a positive value.");
                return selected;
            }
            int id = GUIUtility.GetControlID(s_ButtonGridHash, FocusType.Native, position);
            int rows = count / xCount;
            if (count % xCount != 0)
                rows++;
            float totalHorizSpacing = CalcTotalHorizSpacing(xCount, style, firstStyle, midStyle, lastStyle);
            float totalVerticalSpacing = Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1);
            float elemWidth = (position.width - totalHorizSpacing) / xCount;
            float elemHeight = (position.height - totalVerticalSpacing) / rows;
            if (style.fixedWidth != 0)
                elemWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                elemHeight = style.fixedHeight;

            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(evt.mousePosition))
                    {
                        Rect[] buttons = CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
                        if (GetButtonGridMouseSelection(buttons, evt.mousePosition, true) != -1)
                        {
                            GUIUtility.hotControl = id;
                            evt.Use();
                        }
                    }
                    return selected;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                        evt.Use();
                    return selected;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return selected;
                    {
                        GUIUtility.hotControl = 0;
                        evt.Use();
                        Rect[] buttons = CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
                        GUI.changed = true;
                        return GetButtonGridMouseSelection(buttons, evt.mousePosition, true);
                    }
                case EventType.Repaint:
                    DrawButtonGrid(position, selected, contents, xCount, elemWidth, elemHeight, id, style, firstStyle, midStyle, lastStyle);
                    return selected;
                default:
                    return selected;
            }
        }

        static void DrawButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, float elemWidth, float elemHeight,
                                   int id, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            int count = contents.Length;
            Event evt = Event.current;
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
            position = new Rect(0, 0, position.width, position.height);
            Rect[] buttons = CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
            bool hot = GUIUtility.hotControl == id;
            int over = GetButtonGridMouseSelection(buttons, evt.mousePosition, hot);
            GUIUtility.mouseUsed |= position.Contains(evt.mousePosition);
            GUIStyle selectedStyle = null;
            for (int i = 0; i < count; ++i)
            {
                GUIStyle buttonStyle = count == 1 ? style : i == 0 ? firstStyle : i == count - 1 ? lastStyle : midStyle;
                if (i == selected)
                {
                    selectedStyle = buttonStyle;
                    continue;
                }
                bool isHover = i == over && (enabled || hot) && (hot || GUIUtility.hotControl == 0);
                buttonStyle.Draw(buttons[i], contents[i], isHover, hot && enabled, false, false);
            }
            if (selected < count && selected > -1)
            {
                bool isHover = selected == over && (enabled || hot) && (hot || GUIUtility.hotControl == 0);
                selectedStyle.Draw(buttons[selected], contents[selected], isHover, hot, true, false);
            }
            if (over >= 0)
                tooltip = contents[over].tooltip;
            GUIClip.Pop();
        }

        static Rect[] CalcMouseRects(Rect position, int count, int xCount, float elemWidth, float elemHeight, GUIStyle style,
                                     GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle, bool addBorders)
        {
            int y = 0;
            int x = 0;
            float xPos = position.xMin;
            float yPos = position.yMin;
            GUIStyle currentStyle = count > 1 ? firstStyle : style;
            Rect[] buttons = new Rect[count];
            for (int i = 0; i < count; ++i)
            {
                Rect button = new Rect(xPos, yPos, elemWidth, elemHeight);
                if (addBorders)
                    button = currentStyle.margin.Add(button);
                button.width = Mathf.Round(button.xMax) - Mathf.Round(button.x);
                button.x = Mathf.Round(button.x);
                buttons[i] = button;
                // The gap always uses the first button's style: the row spacing matches only when
                // the styles' margins agree.
                GUIStyle nextStyle = i == count - 2 ? lastStyle : midStyle;
                float gap = Mathf.Max(currentStyle.margin.right, nextStyle.margin.left);
                x++;
                if (x < xCount)
                    xPos += elemWidth + gap;
                else
                {
                    x = 0;
                    y++;
                    yPos += elemHeight + Mathf.Max(style.margin.top, style.margin.bottom);
                    xPos = position.xMin;
                }
            }
            return buttons;
        }

        // The button under the mouse; else, when asked, the nearest one (lowest index on a tie).
        static int GetButtonGridMouseSelection(Rect[] buttonRects, Vector2 mousePos, bool findNearest)
        {
            for (int i = 0; i < buttonRects.Length; ++i)
            {
                if (buttonRects[i].Contains(mousePos))
                    return i;
            }
            if (!findNearest)
                return -1;
            float minDistance = 10000000;
            int nearest = -1;
            for (int i = 0; i < buttonRects.Length; ++i)
            {
                Rect rect = buttonRects[i];
                Vector2 clamped = new Vector2(Mathf.Clamp(mousePos.x, rect.xMin, rect.xMax), Mathf.Clamp(mousePos.y, rect.yMin, rect.yMax));
                float distance = (mousePos - clamped).sqrMagnitude;
                if (distance < minDistance)
                {
                    nearest = i;
                    minDistance = distance;
                }
            }
            return nearest;
        }
    }
}
