using System.Collections.Generic;
using System.Text;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // The on-screen log console: a bar of buttons and the newest rows, drawn every frame. Row
    // texts are built when a record arrives (or a switch changes), never while drawing. The
    // static switches outlive the component, so a console opened again keeps the last choices.
    public class ConsolePlusScreen : MonoSingleton<ConsolePlusScreen>
    {
        public const int WindowSize = 1024;
        // A unit button is 35/96 by 25/96 of an inch, the same physical size on every screen.
        public const float UnitWidthInches = 0.36458334f;
        public const float UnitHeightInches = 0.26041666f;
        const float OptionControlSize = 96f;
        const float ColorGridWidth = 696f;
        const float DragHandleHeight = 20f;
        const float ScrollPerRow = 5000f;

        static readonly Color[] logTextColors;
        static readonly string[] colorLabels;
        static readonly string[] levelPictograms;
        static readonly string[] levelToggleLabels;
        static bool showConsole = true;
        static bool focusLastEntry = true;
        static bool newEntryPending;
        static readonly bool[] levelVisible = { true, true, true, true, true };
        static int logTextColorIndex = 2;

        Vector2 optionsScrollPosition = new Vector2(1f, 1f);
        Vector2 logScrollPosition = new Vector2(1f, 1f);
        bool stylesReady;
        Rect optionsWindowRect;
        Vector2 secondTabScrollPosition = new Vector2(1f, 1f);
        int visibleEntryCount;
        bool showCallStack;
        int showCallStackThreshold;
        bool showClassAndMethodNames;
        bool showFileNameAndLineNumber;
        int showLocInfoThreshold;
        bool showOptions;
        int selectedTab;
        Rect logViewRect;
        Texture2D[] rowBackgrounds;
        GUIStyle entryStyle;
        GUIStyle toggleStyle;
        GUIStyle largeButtonStyle;
        GUIStyle sectionLabelStyle;
        GUIStyle windowStyle;
        GUIStyle buttonStyle;
        readonly Queue<ConsolePlusEvent> filteredEvents = new Queue<ConsolePlusEvent>(WindowSize);
        readonly Queue<string> displayLines = new Queue<string>(WindowSize);
        readonly Queue<ConsolePlusEvent> allEvents = new Queue<ConsolePlusEvent>(WindowSize);

        static ConsolePlusScreen()
        {
            logTextColors = new[] { Color.gray, Color.red, Color.green, Color.blue, Color.yellow, Color.black, Color.white };
            colorLabels = new string[logTextColors.Length];
            for (int i = 0; i < logTextColors.Length; i++)
                colorLabels[i] = ConsoleTexts.ColorLabelOpen + logTextColors[i].ToColorTagExt() + ConsoleTexts.ColorNames[i];
            levelPictograms = (string[])ConsoleTexts.LevelPictograms.Clone();
            levelToggleLabels = new string[levelPictograms.Length];
            for (int i = 0; i < levelPictograms.Length; i++)
                levelToggleLabels[i] = ConsoleTexts.LevelToggleOpen[i] + levelPictograms[i] + ConsoleTexts.LevelToggleClose;
        }

        public ConsolePlusScreen()
        {
            float width = Screen.width, height = Screen.height;
            optionsWindowRect = new Rect(width * 0.05f, height * 0.05f, width * 0.9f, height * 0.9f);
            logViewRect = new Rect(0f, 0f, width * 0.9f, height * 0.85f);
        }

        public static void ActivateDebuggerDevice(bool activate, bool forceInEditor)
        {
            DebugViewActivation.Activate<ConsolePlusScreen>(activate, forceInEditor, ConsoleTexts.ScreenObjectName);
        }

        public static bool ShowConsole { get { return showConsole; } set { showConsole = value; } }
        public static bool FocusLastEntry { get { return focusLastEntry; } set { focusLastEntry = value; } }

        public static Color LogTextColor
        {
            get { return logTextColors[logTextColorIndex]; }
            set
            {
                logTextColors[0] = value;
                logTextColorIndex = 0;
            }
        }

        public static string[] ColorLabels { get { return (string[])colorLabels.Clone(); } }
        public static int LogTextColorIndex { get { return logTextColorIndex; } }

        // The level switches, by level index; a change re-filters an open console.
        public static bool GetLevelVisible(int levelIndex) { return levelVisible[levelIndex]; }

        public static void SetLevelVisible(int levelIndex, bool visible)
        {
            if (levelVisible[levelIndex] == visible)
                return;
            levelVisible[levelIndex] = visible;
            if (IsInstantiated)
                Instance.ReFilterLogs();
        }

        public bool ShowCallStack { get { return showCallStack; } set { showCallStack = value; } }
        public int ShowCallStackThreshold { get { return showCallStackThreshold; } set { showCallStackThreshold = value; } }
        public bool ShowClassAndMethodNames { get { return showClassAndMethodNames; } set { showClassAndMethodNames = value; } }
        public bool ShowFileNameAndLineNumber { get { return showFileNameAndLineNumber; } set { showFileNameAndLineNumber = value; } }
        public int ShowLocInfoThreshold { get { return showLocInfoThreshold; } set { showLocInfoThreshold = value; } }

        public int VisibleEntryCount { get { return visibleEntryCount; } }
        public string[] DisplayLines { get { return displayLines.ToArray(); } }
        public int AllEventCount { get { return allEvents.Count; } }
        public Vector2 LogScrollPosition { get { return logScrollPosition; } }
        public bool ShowOptions { get { return showOptions; } set { showOptions = value; } }
        public GUIStyle EntryStyle { get { return entryStyle; } }

        static bool LevelInRange(ConsolePlusEvent record) { return record.LevelIndex >= 0 && record.LevelIndex < levelVisible.Length; }

        // A level index outside 0..4 is never listed (each such arrival is warned about).
        public static bool FilterLog(ConsolePlusEvent record)
        {
            return LevelInRange(record) && levelVisible[record.LevelIndex];
        }

        public static void RenderPicto(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(levelPictograms[record.LevelIndex]).Append(ConsoleTexts.FieldSeparator);
        }

        public List<string> RenderLogEntry(ConsolePlusEvent record)
        {
            StringBuilder builder = new StringBuilder();
            RenderPicto(builder, record);
            ConsolePlusRendering.RenderTimeStamp_ms(builder, record);
            ConsolePlusRendering.RenderThreadName(builder, record);
            ConsolePlusRendering.RenderLevel(builder, record);
            ConsolePlusRendering.RenderLoggerName(builder, record);
            if (record.LevelIndex >= showLocInfoThreshold)
                ConsolePlusRendering.RenderLocationInfo(builder, record, showClassAndMethodNames, showFileNameAndLineNumber);
            ConsolePlusRendering.RenderMessage(builder, record);
            if (showCallStack && (showClassAndMethodNames || showFileNameAndLineNumber) && record.LevelIndex >= showCallStackThreshold)
                ConsolePlusRendering.RenderStackFrames(builder, record, showClassAndMethodNames, showFileNameAndLineNumber);
            return new List<string>(LogMessageUtils.Crop(builder.ToString()));
        }

        public void OnNewLoggingEvent(object sender, ConsolePlusEvent record)
        {
            if (allEvents.Count >= WindowSize)
                allEvents.Dequeue();
            allEvents.Enqueue(record);
            if (!LevelInRange(record))
                Debug.LogWarning(string.Format(ConsoleTexts.LevelOutOfRange, record.LevelIndex));
            if (!FilterLog(record))
                return;
            if (filteredEvents.Count >= WindowSize)
                filteredEvents.Dequeue();
            filteredEvents.Enqueue(record);
            if (displayLines.Count >= WindowSize)
                displayLines.Dequeue();
            AppendPieces(record);
            newEntryPending = true;
            visibleEntryCount++;
        }

        void AppendPieces(ConsolePlusEvent record)
        {
            foreach (string piece in RenderLogEntry(record))
                displayLines.Enqueue(piece);
        }

        public void ReFilterLogs()
        {
            filteredEvents.Clear();
            displayLines.Clear();
            foreach (ConsolePlusEvent record in allEvents)
            {
                if (!FilterLog(record))
                    continue;
                filteredEvents.Enqueue(record);
                AppendPieces(record);
            }
        }

        public void ReRenderLogs()
        {
            displayLines.Clear();
            foreach (ConsolePlusEvent record in filteredEvents)
                AppendPieces(record);
        }

        public void ClearLog()
        {
            displayLines.Clear();
            filteredEvents.Clear();
            allEvents.Clear();
            visibleEntryCount = 0;
        }

        static Texture2D RowBackground(Color color)
        {
            Texture2D texture = new Texture2D(1, 1);
            texture.SetPixel(0, 0, color);
            texture.Apply();
            return texture;
        }

        public void InitGuiStyles()
        {
            if (stylesReady)
                return;
            rowBackgrounds = new[] { RowBackground(new Color(0f, 0f, 0f, 0.05f)), RowBackground(new Color(1f, 1f, 1f, 0.05f)) };
            buttonStyle = new GUIStyle(GUI.skin.button);
            buttonStyle.fontSize = 16;
            buttonStyle.fontStyle = FontStyle.Bold;
            buttonStyle.wordWrap = false;
            entryStyle = new GUIStyle(GUI.skin.label);
            entryStyle.fontStyle = FontStyle.Bold;
            entryStyle.fontSize = 14;
            entryStyle.wordWrap = false;
            entryStyle.normal.textColor = LogTextColor;
            entryStyle.padding.top = 4;
            entryStyle.padding.bottom = 4;
            entryStyle.richText = true;
            toggleStyle = new GUIStyle(GUI.skin.button);
            toggleStyle.fontSize = 16;
            toggleStyle.richText = true;
            toggleStyle.wordWrap = true;
            largeButtonStyle = new GUIStyle(toggleStyle);
            largeButtonStyle.fontSize = 32;
            sectionLabelStyle = new GUIStyle(GUI.skin.label);
            sectionLabelStyle.fontSize = 18;
            windowStyle = new GUIStyle(GUI.skin.window);
            windowStyle.fontStyle = FontStyle.Bold;
            stylesReady = true;
        }

        protected override void Init()
        {
            LoggingListener.SubscribeToLoggingEvents(OnNewLoggingEvent);
            allEvents.Clear();
            foreach (ConsolePlusEvent record in LoggingListener.GetHistory())
            {
                if (allEvents.Count >= WindowSize)
                    allEvents.Dequeue();
                allEvents.Enqueue(record);
            }
            ReFilterLogs();
            if (Application.isPlaying)
                DontDestroyOnLoad(gameObject);
        }

        protected new void OnDestroy()
        {
            LoggingListener.UnsubscribeFromLoggingEvents(OnNewLoggingEvent);
            allEvents.Clear();
            filteredEvents.Clear();
            displayLines.Clear();
            if (rowBackgrounds != null)
            {
                foreach (Texture2D texture in rowBackgrounds)
                {
                    if (texture != null)
                        DestroyImmediate(texture);
                }
                rowBackgrounds = null;
            }
            base.OnDestroy();
        }

        static float Dpi { get { return Screen.dpi; } }
        static float UnitWidth { get { return UnitWidthInches * Dpi; } }
        static float UnitHeight { get { return UnitHeightInches * Dpi; } }

        void OnGUI()
        {
            InitGuiStyles();
            using (TolvarGUILayout.Vertical())
            {
                using (TolvarGUILayout.Horizontal())
                {
                    if (DrawBar())
                        return;
                }
                if (showConsole)
                    DrawTab();
            }
            if (showOptions && selectedTab == 0)
                optionsWindowRect = GUI.ModalWindow(0, optionsWindowRect, DoConsoleOptionsWindow, ConsoleTexts.OptionsTitle, windowStyle);
        }

        // True when the close button destroyed the console: the frame draws nothing more.
        bool DrawBar()
        {
            using (TolvarGUILayout.BackgroundColor(Color.blue))
            {
                if (GUILayout.Button(showConsole ? ConsoleTexts.HideLabel : ConsoleTexts.ShowLabel, buttonStyle,
                                     GUILayout.Width(UnitWidth), GUILayout.Height(UnitHeight)))
                    showConsole = !showConsole;
            }
            if (!showConsole)
                return false;
            GUILayout.Space(16f);
            selectedTab = GUILayout.SelectionGrid(selectedTab, ConsoleTexts.TabLabels, 2, buttonStyle,
                                                  GUILayout.Width(2f * UnitWidth + 4f), GUILayout.Height(UnitHeight));
            GUILayout.FlexibleSpace();
            using (TolvarGUILayout.BackgroundColor(Color.blue))
            {
                if (GUILayout.Button(ConsoleTexts.OptionsLabel, buttonStyle, GUILayout.Width(UnitWidth), GUILayout.Height(UnitHeight)))
                    showOptions = !showOptions;
            }
            using (TolvarGUILayout.BackgroundColor(Color.red))
            {
                if (GUILayout.Button(ConsoleTexts.CloseLabel, buttonStyle, GUILayout.Width(UnitHeight), GUILayout.Height(UnitHeight)))
                {
                    DestroyImmediate(gameObject);
                    return true;
                }
            }
            return false;
        }

        void DrawTab()
        {
            GUIStyle box = GUI.skin.box;
            if (selectedTab == 0)
            {
                if (focusLastEntry && newEntryPending)
                {
                    logScrollPosition = new Vector2(0f, visibleEntryCount * ScrollPerRow);
                    newEntryPending = false;
                }
                using (TolvarGUILayout.ScrollView(ref logScrollPosition, box, GUILayout.Width(logViewRect.width), GUILayout.Height(logViewRect.height)))
                {
                    int row = 0;
                    foreach (string piece in displayLines)
                    {
                        entryStyle.normal.background = rowBackgrounds[row % 2];
                        GUILayout.Label(piece, entryStyle);
                        row++;
                    }
                }
            }
            else
            {
                using (TolvarGUILayout.ScrollView(ref secondTabScrollPosition, box, GUILayout.Width(logViewRect.width), GUILayout.Height(logViewRect.height)))
                {
                }
            }
        }

        public void DoConsoleOptionsWindow(int id)
        {
            GUI.DragWindow(new Rect(0f, 0f, optionsWindowRect.width, DragHandleHeight));
            using (TolvarGUILayout.Horizontal())
            {
                using (TolvarGUILayout.BackgroundColor(Color.blue))
                    focusLastEntry = GUILayout.Toggle(focusLastEntry, ConsoleTexts.FocusLabel, buttonStyle, GUILayout.Height(UnitHeight));
                if (GUILayout.Button(ConsoleTexts.ClearLabel, buttonStyle, GUILayout.Height(UnitHeight)))
                    ClearLog();
                GUILayout.FlexibleSpace();
                using (TolvarGUILayout.BackgroundColor(Color.red))
                {
                    if (GUILayout.Button(ConsoleTexts.CloseLabel, buttonStyle, GUILayout.Width(UnitHeight), GUILayout.Height(UnitHeight)))
                        showOptions = false;
                }
            }
            using (TolvarGUILayout.ScrollView(ref optionsScrollPosition))
            using (TolvarGUILayout.Vertical())
            {
                GUILayout.Label(ConsoleTexts.DisplaySection, sectionLabelStyle);
                using (TolvarGUILayout.Horizontal())
                    DrawDisplaySwitches();
                GUILayout.Label(ConsoleTexts.ColorSection, sectionLabelStyle);
                using (TolvarGUILayout.Horizontal())
                {
                    logTextColorIndex = GUILayout.SelectionGrid(logTextColorIndex, colorLabels, colorLabels.Length, toggleStyle,
                                                                GUILayout.Width(ColorGridWidth), GUILayout.Height(OptionControlSize));
                    entryStyle.normal.textColor = logTextColors[logTextColorIndex];
                }
                GUILayout.Label(ConsoleTexts.LevelSection, sectionLabelStyle);
                using (TolvarGUILayout.Horizontal())
                    DrawLevelSwitches();
            }
        }

        GUILayoutOption[] OptionSize() { return new[] { GUILayout.Width(OptionControlSize), GUILayout.Height(OptionControlSize) }; }

        void DrawDisplaySwitches()
        {
            // The field is flipped before the re-render reads it.
            bool value = GUILayout.Toggle(showClassAndMethodNames, ConsoleTexts.ClassAndMethodLabel, toggleStyle, OptionSize());
            if (value != showClassAndMethodNames) { showClassAndMethodNames = value; ReRenderLogs(); }
            value = GUILayout.Toggle(showFileNameAndLineNumber, ConsoleTexts.FileAndLineLabel, toggleStyle, OptionSize());
            if (value != showFileNameAndLineNumber) { showFileNameAndLineNumber = value; ReRenderLogs(); }
            value = GUILayout.Toggle(showCallStack, ConsoleTexts.CallStackLabel, toggleStyle, OptionSize());
            if (value != showCallStack) { showCallStack = value; ReRenderLogs(); }
            if (GUILayout.Button(ConsoleTexts.FontUpLabel, largeButtonStyle, OptionSize()))
                entryStyle.fontSize++;
            if (GUILayout.Button(ConsoleTexts.FontDownLabel, largeButtonStyle, OptionSize()))
                entryStyle.fontSize--;
            entryStyle.wordWrap = GUILayout.Toggle(entryStyle.wordWrap, ConsoleTexts.WordWrapLabel, toggleStyle, OptionSize());
        }

        void DrawLevelSwitches()
        {
            GUI.skin.button.richText = true;
            bool changed = false;
            for (int i = 0; i < levelToggleLabels.Length; i++)
            {
                bool value = GUILayout.Toggle(levelVisible[i], levelToggleLabels[i], toggleStyle, OptionSize());
                if (value != levelVisible[i])
                {
                    levelVisible[i] = value;
                    changed = true;
                }
            }
            if (changed)
                ReFilterLogs();
        }
    }
}
