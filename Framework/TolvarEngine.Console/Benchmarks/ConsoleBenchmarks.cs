using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;

namespace TolvarConsoleBenchmarks
{
    // A frame of the on-screen console (its layout event with the layout pass, then the repaint)
    // holding 1024 rows scrolled to the end, beside a script's OnGUI making the same GUILayout
    // calls over the same strings and styles. On the headless device, 800 x 600, with the
    // content's GUI shaders and the test fonts.
    public static class ConsoleBenchmarks
    {
        const int Width = 800;
        const int Height = 600;
        const int Owner = 9170;

        static ConsolePlusScreen s_Console;
        static Action s_ConsoleGUI;

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            if (!Engine.StartGraphics(Width, Height) || !Start())
                return cases.ToArray();
            Action console = () => { Pass(EventType.Layout, s_ConsoleGUI); Pass(EventType.Repaint, s_ConsoleGUI); };
            console();
            SameCalls same = new SameCalls(s_Console);
            Action script = () => { Pass(EventType.Layout, same.OnGUI); Pass(EventType.Repaint, same.OnGUI); };
            cases.Add(new BenchCase("console frame of 1024 rows scrolled to the end (layout and repaint)", console,
                                    "a script OnGUI making the same GUILayout calls", script, 1.3));
            return cases.ToArray();
        }

        static bool Start()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(Width, Height);
            Engine.SetScreenDpi(96f);
            string loaded = Engine.LoadShaders(Engine.ContentShadersFolder());
            Shader blend = Engine.LoadedShader("Hidden/Internal-GUITextureClip");
            Shader text = Engine.LoadedShader("Hidden/Internal-GUITextureClipText");
            if (loaded != "" || blend == null || text == null)
            {
                Debug.LogError("console benchmarks: the content's GUI shaders are missing: " + loaded);
                return false;
            }
            Engine.UseGUIMaterials(new Material(blend), new Material(text));
            Engine.PrepareGUIPasses();
            LoggingListener.ClearHistory();
            for (int i = 0; i < LoggingListener.HistorySize; i++)
            {
                LoggingListener.PublishLoggingEvent(null, new ConsolePlusEvent
                {
                    RenderedMessage = "message " + i + " of the benchmark's log", LaidOutMessage = "message " + i, LevelIndex = i % 5,
                    LoggerName = "Bench", ThreadName = "1", TimeStamp_ms = i, LocationInformation = new TolvarEngine.LocationInfo(),
                });
            }
            ConsolePlusScreen.ActivateDebuggerDevice(true, true);
            s_Console = ConsolePlusScreen.Instance;
            MethodInfo onGUI = typeof(ConsolePlusScreen).GetMethod("OnGUI", BindingFlags.Instance | BindingFlags.NonPublic);
            s_ConsoleGUI = (Action)Delegate.CreateDelegate(typeof(Action), s_Console, onGUI);
            return true;
        }

        static void Pass(EventType type, Action gui)
        {
            if (type == EventType.Repaint)
                GL.LoadPixelMatrix(0, Width, Height, 0);
            Engine.RunGUIPass(Owner, type, Vector2.zero, gui);
        }

        static T Field<T>(object owner, string name)
        {
            return (T)owner.GetType().GetField(name, BindingFlags.Instance | BindingFlags.NonPublic).GetValue(owner);
        }

        // The console's own bar and list, written out as plain GUILayout calls over its rows and
        // the styles it built.
        sealed class SameCalls
        {
            readonly string[] rows;
            readonly GUIStyle button, entry;
            readonly Texture2D[] backgrounds;
            readonly float unitWidth = ConsolePlusScreen.UnitWidthInches * 96f, unitHeight = ConsolePlusScreen.UnitHeightInches * 96f;
            readonly string[] tabs = ConsoleTexts.TabLabels;
            readonly Rect view;
            Vector2 scroll;
            int tab;

            public SameCalls(ConsolePlusScreen console)
            {
                rows = console.DisplayLines;
                button = Field<GUIStyle>(console, "buttonStyle");
                entry = Field<GUIStyle>(console, "entryStyle");
                backgrounds = Field<Texture2D[]>(console, "rowBackgrounds");
                view = Field<Rect>(console, "logViewRect");
                scroll = new Vector2(0f, rows.Length * 5000f);
            }

            public void OnGUI()
            {
                GUILayout.BeginVertical();
                GUILayout.BeginHorizontal();
                Color background = GUI.backgroundColor;
                GUI.backgroundColor = Color.blue;
                GUILayout.Button(ConsoleTexts.HideLabel, button, GUILayout.Width(unitWidth), GUILayout.Height(unitHeight));
                GUI.backgroundColor = background;
                GUILayout.Space(16f);
                tab = GUILayout.SelectionGrid(tab, tabs, 2, button, GUILayout.Width(2f * unitWidth + 4f), GUILayout.Height(unitHeight));
                GUILayout.FlexibleSpace();
                GUI.backgroundColor = Color.blue;
                GUILayout.Button(ConsoleTexts.OptionsLabel, button, GUILayout.Width(unitWidth), GUILayout.Height(unitHeight));
                GUI.backgroundColor = Color.red;
                GUILayout.Button(ConsoleTexts.CloseLabel, button, GUILayout.Width(unitHeight), GUILayout.Height(unitHeight));
                GUI.backgroundColor = background;
                GUILayout.EndHorizontal();
                scroll = GUILayout.BeginScrollView(scroll, GUI.skin.box, GUILayout.Width(view.width), GUILayout.Height(view.height));
                for (int r = 0; r < rows.Length; r++)
                {
                    entry.normal.background = backgrounds[r % 2];
                    GUILayout.Label(rows[r], entry);
                }
                GUILayout.EndScrollView();
                GUILayout.EndVertical();
            }
        }
    }
}
