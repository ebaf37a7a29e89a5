using System;
using System.Collections.Generic;
using System.Reflection;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // A window position and size per platform, as fractions of the screen.
    [Serializable]
    public struct CheatConsolePlatformSettings
    {
        public RuntimePlatform m_RuntimePlatform;
        public float m_Scale;
        [Header("Values are in Screen Percentage")]
        [Space(5)]
        public Vector2 m_InitialPosition;
        public float m_Width;
        public float m_Height;
    }

    // The canvas cheat console: a top bar (previous and next section, title, move handle,
    // close), one section's cheat lines in a scrolling list, a resize handle and, with the
    // controller input, a selection frame. Window geometry is shared by every opening of the run.
    public class DisplayUGui : RezuZarozuzer, IDisplayCheat
    {
        public const int SortingOrder = 32767;
        public const float MinimumSize = 0.05f;
        public const int HudSlots = 6;
        public const int LinesZone = 5;

        public float opacity = 0.4f;
        public List<CheatConsolePlatformSettings> platformSettings = new List<CheatConsolePlatformSettings>();
        public float separatorHeight = Screen.height * 0.01f;
        public float lineHeight = Screen.height * 0.1f;

        readonly CheatSections grouped = new CheatSections();
        GameObject canvasRoot;
        Transform canvasTransform;
        Sprite baseSprite;
        Material uiMaterial;
        int currentSection = -1;
        Text sectionTitle;
        RectTransform consolePanel;
        ScrollRect scrollView;
        RectTransform content;
        float cursorY;
        readonly List<RectTransform> separatorsInUse = new List<RectTransform>();
        readonly List<CheatLineDisplayUGui> linesInUse = new List<CheatLineDisplayUGui>();
        RectTransform[] hudElements;
        Image selectionImage;
        RectTransform selectionFrame;
        Color activeSelectionColor = new Color(1f, 0f, 0f, 1f);
        Color idleSelectionColor = new Color(0.5f, 0f, 0f, 1f);
        RectTransform keyboardAnchor;
        readonly List<CheatLineDisplayUGui> linePool = new List<CheatLineDisplayUGui>();
        readonly List<RectTransform> separatorPool = new List<RectTransform>();

        static float scale = 1f;
        static float height = 1f;
        static float width = 0.8f;
        static Vector2 position = Vector2.zero;
        static bool sizeSettingsApplied;

        public static float Scale { get { return scale; } }
        public static float WindowWidth { get { return width; } }
        public static float WindowHeight { get { return height; } }
        public static Vector2 WindowPosition { get { return position; } }

        // A fresh run's geometry (tests, and a player that restarts its scripts).
        public static void ResetWindow()
        {
            scale = 1f;
            height = 1f;
            width = 0.8f;
            position = Vector2.zero;
            sizeSettingsApplied = false;
        }

        public GameObject CanvasRoot { get { return canvasRoot; } }
        public RectTransform Panel { get { return consolePanel; } }
        public RectTransform Content { get { return content; } }
        public int CurrentSection { get { return currentSection; } }
        public string SectionTitle { get { return sectionTitle != null ? sectionTitle.text : null; } }
        public List<string> SectionNames { get { return grouped.sectionNames; } }
        public int SeparatorsInUse { get { return separatorsInUse.Count; } }
        public float CursorY { get { return cursorY; } }
        public RectTransform SelectionFrame { get { return selectionFrame; } }
        public Color SelectionColor { get { return selectionImage != null ? selectionImage.color : Color.clear; } }
        public RectTransform KeyboardAnchor { get { return keyboardAnchor; } }
        public RectTransform GetHudElement(int zone) { return hudElements[zone]; }

        public void SetContent(List<MethodCheat> cheats)
        {
            // A prefab saved where there was no screen holds heights of 0: take the screen's.
            if (!(lineHeight > 0f))
                lineHeight = Screen.height * 0.1f;
            if (!(separatorHeight > 0f))
                separatorHeight = Screen.height * 0.01f;
            int largest = grouped.Group(cheats);
            if (!sizeSettingsApplied)
            {
                SetSizeSettings();
                sizeSettingsApplied = true;
            }
            hudElements = new RectTransform[HudSlots];
            BuildBaseUI();
            for (int i = 0; i < largest; i++)
            {
                linePool.Add(NewLine());
                separatorPool.Add(NewSeparator());
            }
            OnSectionChangePressed(1);
        }

        public void ShowContent() { canvasRoot.SetActive(true); }

        public void HideContent()
        {
            if (canvasRoot == null)
                return;
            canvasRoot.SetActive(false);
            Destroy(canvasRoot);
        }

        // Settings from the scene are taken tolerantly: a size outside 0.05..1 or not a number
        // is clamped, the position kept inside the screen, a scale not above 0 reads 1.
        void SetSizeSettings()
        {
            foreach (CheatConsolePlatformSettings entry in platformSettings)
            {
                if (entry.m_RuntimePlatform != Application.platform)
                    continue;
                ApplySettings(entry);
                return;
            }
        }

        public static void ApplySettings(CheatConsolePlatformSettings entry)
        {
            scale = entry.m_Scale > 0f && !float.IsInfinity(entry.m_Scale) ? entry.m_Scale : 1f;
            width = ClampOr(entry.m_Width, MinimumSize, 1f, 1f);
            height = ClampOr(entry.m_Height, MinimumSize, 1f, 1f);
            position = new Vector2(ClampOr(entry.m_InitialPosition.x, 0f, 1f - width, 0f), ClampOr(entry.m_InitialPosition.y, 0f, 1f - height, 0f));
        }

        static float ClampOr(float value, float min, float max, float ifNaN)
        {
            return float.IsNaN(value) ? Mathf.Clamp(ifNaN, min, max) : Mathf.Clamp(value, min, max);
        }

        static Sprite MakeSprite(Texture2D texture, Vector4 border)
        {
            return Sprite.Create(texture, new Rect(0f, 0f, texture.width, texture.height), Vector2.zero, 100f, 0, SpriteMeshType.FullRect, border);
        }

        void BuildBaseUI()
        {
            Texture2D white = new Texture2D(1, 1, TextureFormat.RGBA32, false);
            white.SetPixel(0, 0, new Color(1f, 1f, 1f, opacity));
            white.Apply();
            baseSprite = Sprite.Create(white, new Rect(0f, 0f, 1f, 1f), Vector2.zero);
            Shader shader = Shader.Find(CheatTexts.UIShader);
            uiMaterial = shader != null ? new Material(shader) : null;
            canvasRoot = UGuiFactory.CreateBaseCanvas(CheatTexts.RootName, SortingOrder);
            canvasTransform = canvasRoot.transform.GetChild(0);
            consolePanel = new GameObject(CheatTexts.PanelName, typeof(RectTransform)).GetComponent<RectTransform>();
            consolePanel.SetParent(canvasTransform, false);
            AnchorPanel();

            float s = scale;
            Image bar = UGuiFactory.CreateImage2D(CheatTexts.TopBarName, consolePanel, baseSprite, uiMaterial);
            UGuiFactory.SnapToAnchorBounds(bar.rectTransform, 0f, 0.9f, 1f, 1f);
            bar.color = new Color(0.6f, 0.6f, 0.6f, 1f);
            int fontSize = (int)(s * 30f);
            Button previous = UGuiFactory.CreateButtonWithLabel(CheatTexts.PreviousName, CheatTexts.PreviousCaption, fontSize, bar.transform, baseSprite, uiMaterial);
            UGuiFactory.SnapToAnchorBounds((RectTransform)previous.transform, 0f, 0f, 0.2f, 1f);
            previous.onClick.AddListener(() => OnSectionChangePressed(-1));
            hudElements[0] = (RectTransform)previous.transform;
            sectionTitle = UGuiFactory.CreateLabel(CheatTexts.TitleName, string.Empty, fontSize, bar.transform);
            UGuiFactory.SnapToAnchorBounds(sectionTitle.rectTransform, 0.2f, 0f, 0.6f, 1f);
            Button next = UGuiFactory.CreateButtonWithLabel(CheatTexts.NextName, CheatTexts.NextCaption, fontSize, bar.transform, baseSprite, uiMaterial);
            UGuiFactory.SnapToAnchorBounds((RectTransform)next.transform, 0.6f, 0f, 0.8f, 1f);
            next.onClick.AddListener(() => OnSectionChangePressed(1));
            hudElements[1] = (RectTransform)next.transform;
            SimpleDraggable move = UGuiFactory.CreateSimpleDraggable(CheatTexts.MoveName, bar.transform, baseSprite, uiMaterial);
            move.color = Color.green;
            UGuiFactory.SnapToAnchorBounds(move.rectTransform, 0.8f, 0f, 0.9f, 1f);
            move.onDrag = delta => OnRepositionWindow(delta.x, delta.y);
            UGuiFactory.SnapToAnchorBounds(UGuiFactory.CreateLabel(CheatTexts.LabelName, CheatTexts.MoveCaption, (int)(s * 10f), move.transform).rectTransform, 0f, 0f, 1f, 1f);
            hudElements[2] = move.rectTransform;
            Button close = UGuiFactory.CreateButtonWithLabel(CheatTexts.CloseName, CheatTexts.CloseConsoleCaption, fontSize, bar.transform, baseSprite, uiMaterial);
            UGuiFactory.SnapToAnchorBounds((RectTransform)close.transform, 0.9f, 0f, 1f, 1f);
            ColorBlock colors = close.colors;
            colors.normalColor = Color.red;
            close.colors = colors;
            close.onClick.AddListener(CloseConsole);
            hudElements[3] = (RectTransform)close.transform;

            scrollView = UGuiFactory.CreateScrollView(CheatTexts.ListName, baseSprite, uiMaterial, consolePanel, false, true);
            UGuiFactory.SnapToAnchorBounds((RectTransform)scrollView.transform, 0f, 0f, 1f, 0.9f);
            scrollView.horizontal = false;
            scrollView.movementType = ScrollRect.MovementType.Clamped;
            scrollView.scrollSensitivity = 80f;
            content = scrollView.content;

            SimpleDraggable resize = UGuiFactory.CreateSimpleDraggable(CheatTexts.ResizeName, consolePanel, baseSprite, uiMaterial);
            resize.color = Color.green;
            resize.rectTransform.anchorMin = resize.rectTransform.anchorMax = new Vector2(1f, 0f);
            resize.rectTransform.anchoredPosition = new Vector2(25f, 25f);
            resize.rectTransform.sizeDelta = new Vector2(50f, 50f);
            resize.onDrag = delta => OnResizeWindow(delta.x, delta.y);
            UGuiFactory.SnapToAnchorBounds(UGuiFactory.CreateLabel(CheatTexts.LabelName, CheatTexts.ResizeCaption, 10, resize.transform).rectTransform, 0f, 0f, 1f, 1f);
            hudElements[4] = resize.rectTransform;

            if (GetComponent<CheatControllerInput>() != null)
                BuildSelectionFrame(s);

            canvasRoot.SetActive(false);
            keyboardAnchor = new GameObject(CheatTexts.KeyboardAnchorName, typeof(RectTransform)).GetComponent<RectTransform>();
            keyboardAnchor.SetParent(canvasTransform, false);
            UGuiFactory.SnapToAnchorBounds(keyboardAnchor, 0f, 0f, 1f, 1f);
            SetContentHeight();
        }

        void BuildSelectionFrame(float s)
        {
            int t = Math.Max(1, (int)(s * 5.3333335f));
            const int size = 16;
            Texture2D frame = new Texture2D(size, size, TextureFormat.RGBA32, false);
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++)
                {
                    bool edge = x < t || y < t || x >= size - t || y >= size - t;
                    frame.SetPixel(x, y, new Color(1f, 1f, 1f, edge ? 1f : 0f));
                }
            frame.Apply();
            Sprite sprite = MakeSprite(frame, new Vector4(t + 1, t + 1, t + 1, t + 1));
            selectionImage = UGuiFactory.CreateImage2D(CheatTexts.SelectionName, consolePanel, sprite, uiMaterial);
            selectionImage.type = Image.Type.Sliced;
            selectionImage.color = idleSelectionColor;
            selectionFrame = selectionImage.rectTransform;
            RepositionSelectionImage(0, 0);
        }

        void CloseConsole()
        {
            if (AbstractCheatManager.IsInstantiated)
                AbstractCheatManager.Instance.HideCheats();
        }

        void AnchorPanel()
        {
            consolePanel.anchorMin = new Vector2(position.x, 1f - position.y - height);
            consolePanel.anchorMax = new Vector2(position.x + width, 1f - position.y);
            consolePanel.offsetMin = Vector2.zero;
            consolePanel.offsetMax = Vector2.zero;
        }

        void SetContentHeight() { content.sizeDelta = new Vector2(content.sizeDelta.x, -cursorY); }

        CheatLineDisplayUGui NewLine() { return new CheatLineDisplayUGui(content, scale, baseSprite, uiMaterial); }

        RectTransform NewSeparator()
        {
            Image separator = UGuiFactory.CreateImage2D(CheatTexts.SeparatorName, content, baseSprite, uiMaterial);
            separator.color = Color.black;
            separator.gameObject.SetActive(false);
            return separator.rectTransform;
        }

        // The pool's last element, made first when the pool is empty; it counts as in use.
        static T Take<T>(List<T> pool, List<T> inUse, Func<T> make)
        {
            if (pool.Count == 0)
                pool.Add(make());
            T taken = pool[pool.Count - 1];
            pool.RemoveAt(pool.Count - 1);
            inUse.Add(taken);
            return taken;
        }

        CheatLineDisplayUGui TakeLine() { return Take(linePool, linesInUse, NewLine); }

        RectTransform TakeSeparator() { return Take(separatorPool, separatorsInUse, NewSeparator); }

        void HidePool()
        {
            cursorY = 0f;
            foreach (CheatLineDisplayUGui line in linesInUse)
            {
                line.HideCheatLineDisplay();
                linePool.Add(line);
            }
            foreach (RectTransform separator in separatorsInUse)
            {
                separator.gameObject.SetActive(false);
                separatorPool.Add(separator);
            }
            linesInUse.Clear();
            separatorsInUse.Clear();
        }

        public void OnSectionChangePressed(int step)
        {
            int count = grouped.sectionNames.Count;
            if (count == 0)
                return;
            int previous = currentSection;
            currentSection += step;
            if (currentSection >= count)
                currentSection = 0;
            else if (currentSection < 0)
                currentSection = count - 1;
            if (currentSection != previous)
                UpdateSectionPage();
        }

        void UpdateSectionPage()
        {
            HidePool();
            string name = grouped.sectionNames[currentSection];
            sectionTitle.text = name;
            foreach (MethodCheat cheat in grouped.sections[name])
            {
                CheatLineDisplayUGui line = TakeLine();
                if (cheat.attribute.GetType() == typeof(CheatKeyCodeAttribute))
                {
                    line.CreateShortcutCheatLineDisplay(cheat);
                    PlaceNextCheatEntry(line.lineBackground.rectTransform, lineHeight);
                }
                else
                {
                    line.CreateButtonCheatLineDisplay(cheat);
                    MethodCheat pressed = cheat;
                    CheatLineDisplayUGui pressedLine = line;
                    line.runButton.onClick.AddListener(() => OnCheatButtonPressed(pressedLine, pressed));
                    PlaceNextCheatEntry(line.lineBackground.rectTransform, lineHeight);
                    HandleCheatArguments(line, cheat);
                }
                RectTransform separator = TakeSeparator();
                PlaceNextCheatEntry(separator, separatorHeight);
                separator.gameObject.SetActive(true);
            }
            SetContentHeight();
        }

        void PlaceNextCheatEntry(RectTransform rect, float entryHeight)
        {
            float scaled = entryHeight * scale;
            rect.anchorMin = new Vector2(0f, 1f);
            rect.anchorMax = new Vector2(1f, 1f);
            rect.anchoredPosition = new Vector2(0f, cursorY - scaled / 2f);
            rect.sizeDelta = new Vector2(0f, scaled);
            cursorY -= scaled;
        }

        void HandleCheatArguments(CheatLineDisplayUGui line, MethodCheat cheat)
        {
            if (cheat.IsPropertyCheat)
                return;
            ParameterInfo[] parameters = cheat.method.GetParameters();
            for (int i = 0; i < parameters.Length; i++)
            {
                CheatLineDisplayUGui row = TakeLine();
                row.lineRoot.SetActive(true);
                PlaceNextCheatEntry(row.lineBackground.rectTransform, lineHeight);
                line.argumentRows.Add(row);
                row.CreateArgumentsDisplay(cheat, parameters[i].ParameterType, parameters[i].Name, i);
            }
        }

        public void OnCheatButtonPressed(CheatLineDisplayUGui line, MethodCheat cheat)
        {
            if (!cheat.IsPropertyCheat)
            {
                for (int i = 0; i < line.argumentRows.Count && i < cheat.arguments.Length; i++)
                    cheat.arguments[i] = line.argumentRows[i].FetchArgument(cheat);
            }
            AbstractCheatManager.Run(cheat);
        }

        public CheatLineDisplayUGui GetCheatLineDisplay(int index)
        {
            return index >= 0 && index < linesInUse.Count ? linesInUse[index] : null;
        }

        public int GetCheatLineDisplayCount() { return linesInUse.Count; }

        public void OnRepositionWindow(float dx, float dy)
        {
            position.x = Mathf.Clamp(position.x - dx / Screen.width, 0f, 1f - width);
            position.y = Mathf.Clamp(position.y + dy / Screen.height, 0f, 1f - height);
            AnchorPanel();
        }

        public void OnResizeWindow(float dx, float dy)
        {
            width = Mathf.Clamp(width - dx / Screen.width, MinimumSize, 1f - position.x);
            height = Mathf.Clamp(height + dy / Screen.height, MinimumSize, 1f - position.y);
            AnchorPanel();
        }

        public void RepositionSelectionImage(int zone, int lineIndex)
        {
            if (selectionFrame == null)
                return;
            selectionImage.enabled = true;
            Transform parent = null;
            if (zone == LinesZone)
            {
                CheatLineDisplayUGui line = GetCheatLineDisplay(lineIndex);
                if (line != null)
                    parent = line.GetComponentToHighlight();
            }
            else if (zone >= 0 && zone < HudSlots)
            {
                parent = hudElements[zone];
            }
            if (parent == null)
                return;
            selectionFrame.SetParent(parent, false);
            UGuiFactory.SnapToAnchorBounds(selectionFrame, 0f, 0f, 1f, 1f);
        }

        public void RepositionScrollRect(int lineIndex)
        {
            CheatLineDisplayUGui line = GetCheatLineDisplay(lineIndex);
            if (line == null)
                return;
            float y = line.lineBackground.rectTransform.anchoredPosition.y;
            float half = lineHeight * scale / 2f;
            Vector2 at = content.anchoredPosition;
            float view = Screen.height * height * 0.9f;
            if (at.y >= -half - y)
                at.y = -half - y;
            else if (at.y + view <= half - y)
                at.y = half - y - view;
            content.anchoredPosition = at;
        }

        public void ToggleSelectionColor(bool active)
        {
            if (selectionImage != null)
                selectionImage.color = active ? activeSelectionColor : idleSelectionColor;
        }

        public void RevertSelectionColor() { ToggleSelectionColor(false); }

        public void AttachKeyboardToConsole(CheatKeyboard keyboard)
        {
            RectTransform rect = (RectTransform)keyboard.transform;
            rect.SetParent(keyboardAnchor, false);
            rect.anchoredPosition = Vector2.zero;
        }
    }
}
