using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // The two on-screen keyboards as the console's prefabs lay them out: a text display over a
    // grid of keys, one object per key named by its character (confirm keys by a longer name).
    // The number keyboard's point key sits at row 3, column 0; the word keyboard's space bar is
    // alone in its last row.
    public static class CheatKeyboardBuilder
    {
        public struct KeySpec
        {
            public string name;
            public ECheatKeyType type;
            public KeySpec(string name, ECheatKeyType type) { this.name = name; this.type = type; }
        }

        static KeySpec C(string name) { return new KeySpec(name, ECheatKeyType.CHARACTER); }
        static KeySpec S(string name, ECheatKeyType type) { return new KeySpec(name, type); }

        public static readonly KeySpec[][] NumberRows =
        {
            new[] { C("7"), C("8"), C("9"), S("<", ECheatKeyType.ERASE) },
            new[] { C("4"), C("5"), C("6"), S("-", ECheatKeyType.MINUS) },
            new[] { C("1"), C("2"), C("3"), S("[", ECheatKeyType.CARET_LEFT) },
            new[] { S(".", ECheatKeyType.POINT), C("0"), S("]", ECheatKeyType.CARET_RIGHT), S("OK", ECheatKeyType.CONFIRM) },
        };

        public static readonly KeySpec[][] WordRows = MakeWordRows();

        static KeySpec[][] MakeWordRows()
        {
            KeySpec[][] rows = new KeySpec[5][];
            rows[0] = Characters("1234567890", S("<", ECheatKeyType.ERASE));
            rows[1] = Characters("QWERTYUIOP", S("^", ECheatKeyType.UPPER_CASE));
            rows[2] = Characters("ASDFGHJKL", S("[", ECheatKeyType.CARET_LEFT));
            rows[3] = Characters("ZXCVBNM", S("]", ECheatKeyType.CARET_RIGHT), S("OK", ECheatKeyType.CONFIRM));
            rows[4] = new[] { S("_", ECheatKeyType.SPACE) };
            return rows;
        }

        static KeySpec[] Characters(string characters, params KeySpec[] after)
        {
            KeySpec[] keys = new KeySpec[characters.Length + after.Length];
            for (int i = 0; i < characters.Length; i++)
                keys[i] = C(characters[i].ToString());
            after.CopyTo(keys, characters.Length);
            return keys;
        }

        public static CheatNumKeyboard CreateNumKeyboard(string name, Transform parent, Sprite sprite, Material material)
        {
            return Create<CheatNumKeyboard>(name, parent, sprite, material, NumberRows);
        }

        public static CheatWordKeyboard CreateWordKeyboard(string name, Transform parent, Sprite sprite, Material material)
        {
            return Create<CheatWordKeyboard>(name, parent, sprite, material, WordRows);
        }

        // Built inactive, so that the keyboard reads its finished grid when first shown; keys
        // fill the lower half of the screen, row by row from the top.
        public static T Create<T>(string name, Transform parent, Sprite sprite, Material material, KeySpec[][] rows) where T : CheatKeyboard
        {
            Image panel = UGuiFactory.CreateImage2D(name, parent, sprite, material);
            GameObject root = panel.gameObject;
            root.SetActive(false);
            panel.color = new Color(0.2f, 0.2f, 0.2f, 1f);
            UGuiFactory.SnapToAnchorBounds(panel.rectTransform, 0f, 0f, 1f, 0.5f);
            Image display = UGuiFactory.CreateImage2D(CheatTexts.KeyboardTextName, root.transform, sprite, material);
            UGuiFactory.SnapToAnchorBounds(display.rectTransform, 0.02f, 0.85f, 0.98f, 0.98f);
            UGuiFactory.SnapToAnchorBounds(UGuiFactory.CreateLabel(CheatTexts.TextName, string.Empty, 24, display.transform).rectTransform, 0f, 0f, 1f, 1f);
            GameObject keys = new GameObject(CheatTexts.KeysName, typeof(RectTransform));
            keys.transform.SetParent(root.transform, false);
            UGuiFactory.SnapToAnchorBounds((RectTransform)keys.transform, 0.02f, 0.02f, 0.98f, 0.83f);
            float rowHeight = 1f / rows.Length;
            for (int r = 0; r < rows.Length; r++)
            {
                float keyWidth = 1f / rows[r].Length;
                for (int c = 0; c < rows[r].Length; c++)
                {
                    KeySpec spec = rows[r][c];
                    Image background = UGuiFactory.CreateImage2D(spec.name, keys.transform, sprite, material);
                    UGuiFactory.SnapToAnchorBounds(background.rectTransform, c * keyWidth + 0.005f, 1f - (r + 1) * rowHeight + 0.01f,
                                                   (c + 1) * keyWidth - 0.005f, 1f - r * rowHeight - 0.01f);
                    Text label = UGuiFactory.CreateLabel(CheatTexts.LabelName, spec.name, 20, background.transform);
                    UGuiFactory.SnapToAnchorBounds(label.rectTransform, 0f, 0f, 1f, 1f);
                    CheatKeyboardKey key = background.gameObject.AddComponent<CheatKeyboardKey>();
                    key.keyType = spec.type;
                }
            }
            foreach (CheatKeyboardKey key in root.GetComponentsInChildren<CheatKeyboardKey>(true))
                key.Wake();
            T keyboard = root.AddComponent<T>();
            keyboard.BuildGrid();
            // Each label as its key types on a keyboard just opened: the letters in lower case.
            foreach (CheatKeyboardKey key in root.GetComponentsInChildren<CheatKeyboardKey>(true))
                key.UpdateText();
            return keyboard;
        }
    }
}
