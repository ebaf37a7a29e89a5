using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;

namespace TolvarCheatBenchmarks
{
    public static class BenchCheats
    {
        public static void Plain() { }
        public static void WithValue(int value) { }
    }

    // A section change of the canvas cheat console (two sections of 40 cheats, 30 of them with an
    // argument row), drawn, beside a script loop that sets the same texts, activations and anchors
    // on the same pooled objects and draws. On the headless device, 800 x 600, with the content's
    // shaders.
    public static class CheatConsoleBenchmarks
    {
        const int Width = 800;
        const int Height = 600;
        const int CheatsPerSection = 40;
        const int WithArguments = 30;

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            if (!Engine.StartGraphics(Width, Height) || !Start())
                return cases.ToArray();
            List<MethodCheat> cheats = new List<MethodCheat>();
            MethodInfo plain = typeof(BenchCheats).GetMethod("Plain"), withValue = typeof(BenchCheats).GetMethod("WithValue");
            foreach (string section in new[] { "A", "B" })
                for (int i = 0; i < CheatsPerSection; i++)
                    cheats.Add(new MethodCheat(new CheatAttribute(section, section + " cheat " + i, false), i < WithArguments ? withValue : plain, null));
            DisplayUGui.ResetWindow();
            DisplayUGui display = new GameObject("bench console").AddComponent<DisplayUGui>();
            display.SetContent(cheats);
            display.ShowContent();
            Draw();
            HandLoop hand = new HandLoop(display);
            cases.Add(new BenchCase("canvas cheat console section change (40 cheats, 30 argument rows), drawn",
                                    () => { display.OnSectionChangePressed(1); Draw(); },
                                    "the same texts, activations and anchors set on the pooled objects, drawn", hand.Run, 1.5));
            return cases.ToArray();
        }

        static bool Start()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(Width, Height);
            Engine.SetCanvasScreenSize(Width, Height);
            string loaded = Engine.LoadShaders(Engine.ContentShadersFolder());
            if (loaded != "" || !Engine.UseTestFonts())
            {
                Debug.LogError("cheat console benchmarks: the content's shaders or the test fonts are missing: " + loaded);
                return false;
            }
            Engine.EnsureTextRendering();
            return true;
        }

        static void Draw()
        {
            RenderTexture.active = null;
            Engine.ClearBackBuffer(0.1f, 0.1f, 0.1f, 1f);
            Engine.UpdateCanvases();
            Engine.RenderCanvasOverlays(0);
        }

        // What a section change does to the objects, by hand: every line and separator hidden, then
        // the section's lines shown with their texts and controls, placed one under the other.
        sealed class HandLoop
        {
            readonly DisplayUGui display;
            readonly List<CheatLineDisplayUGui> lines = new List<CheatLineDisplayUGui>();
            readonly string[][] titles = new string[2][];
            int section;

            public HandLoop(DisplayUGui display)
            {
                this.display = display;
                for (int i = 0; i < display.GetCheatLineDisplayCount(); i++)
                    lines.Add(display.GetCheatLineDisplay(i));
                for (int s = 0; s < 2; s++)
                {
                    titles[s] = new string[CheatsPerSection];
                    for (int i = 0; i < CheatsPerSection; i++)
                        titles[s][i] = (s == 0 ? "A" : "B") + " cheat " + i;
                }
            }

            public void Run()
            {
                section = 1 - section;
                foreach (CheatLineDisplayUGui line in lines)
                    line.lineRoot.SetActive(false);
                float height = display.lineHeight * DisplayUGui.Scale, y = 0f;
                int next = 0;
                for (int i = 0; i < CheatsPerSection; i++)
                {
                    CheatLineDisplayUGui line = lines[next++];
                    line.lineRoot.SetActive(true);
                    line.titleLabel.text = titles[section][i];
                    line.titleLabel.gameObject.SetActive(true);
                    line.runButton.gameObject.SetActive(true);
                    y = Place(line.lineBackground.rectTransform, y, height);
                    if (i < WithArguments && next < lines.Count)
                    {
                        CheatLineDisplayUGui row = lines[next++];
                        row.lineRoot.SetActive(true);
                        row.argumentNameLabel.text = "value";
                        row.argumentNameLabel.gameObject.SetActive(true);
                        row.inputField.gameObject.SetActive(true);
                        row.inputField.text = string.Empty;
                        y = Place(row.lineBackground.rectTransform, y, height);
                    }
                    y -= display.separatorHeight;
                }
                display.Content.sizeDelta = new Vector2(display.Content.sizeDelta.x, -y);
                Draw();
            }

            static float Place(RectTransform rect, float y, float height)
            {
                rect.anchorMin = new Vector2(0f, 1f);
                rect.anchorMax = new Vector2(1f, 1f);
                rect.anchoredPosition = new Vector2(0f, y - height / 2f);
                rect.sizeDelta = new Vector2(0f, height);
                return y - height;
            }
        }
    }
}
