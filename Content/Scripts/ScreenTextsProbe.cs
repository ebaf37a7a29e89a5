using System;
using System.Collections.Generic;
using System.Reflection;
using AppUI;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace DerudContent
{
    // Reads every label of the app's screens and popups back when the engine demo starts: the
    // screens table's prefabs, those given by resource (`screens`) and every prefab their app
    // components name (rows, list entries, picture items). Each label's text is checked twice:
    // - as built: a label holding a text carries a localizer whose key the translation table
    //   has, with a text in every language, and holds that key's first-language text; otherwise
    //   "ScreenTextsProbe: built <prefab> <label> holds "<text>" outside the table";
    // - in each of the table's languages: the language is chosen, each screen copied and its
    //   localizers sent the language change, as a shown screen is; a label that then shows other
    //   than its key's text in that language gives
    //   "ScreenTextsProbe: <language> <prefab> <label> shows "<text>"".
    // Each pass ends with one count line. The copies stay inactive (a woken screen needs the
    // app's managers); labels left empty are the ones a screen fills as it runs, and a font
    // sample shows its own font's name. The language chosen before is chosen again at the end.
    public class ScreenTextsProbe : RezuZarozuzer
    {
        public List<RData> screens = new List<RData>();
        const string AppAssembly = "App";
        const string Prefix = "ScreenTextsProbe: ";
        // What a language change sends each localizer.
        static readonly MethodInfo s_Refresh = typeof(UILocalize).GetMethod(WidgetLocalizationTexts.LocalizeMessage, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);

        void Start()
        {
            List<KeyValuePair<string, GameObject>> prefabs = Prefabs();
            string before = Localization.language;
            string[] languages = Localization.knownLanguages ?? new string[0];
            CheckBuilt(prefabs, languages.Length);
            foreach (string language in languages)
                Walk(prefabs, language);
            Localization.language = before;
        }

        List<KeyValuePair<string, GameObject>> Prefabs()
        {
            List<KeyValuePair<string, GameObject>> found = new List<KeyValuePair<string, GameObject>>();
            HashSet<string> seen = new HashSet<string>();
            Queue<RData> pending = new Queue<RData>();
            foreach (EScreen screen in Enum.GetValues(typeof(EScreen)))
                pending.Enqueue(screen.ToRData());
            foreach (RData screen in screens)
                pending.Enqueue(screen);
            while (pending.Count > 0)
            {
                RData reference = pending.Dequeue();
                if (RData.IsNullOrEmpty(reference) || !seen.Add(reference.GUID))
                    continue;
                RData byGuid = new RData(reference.GUID);
                GameObject prefab = Data.GetResources(byGuid) as GameObject;
                if (prefab == null)
                    continue;
                found.Add(new KeyValuePair<string, GameObject>(byGuid.ResourcesName, prefab));
                foreach (RezuZarozuzer component in prefab.GetComponentsInChildren<RezuZarozuzer>(true))
                {
                    if (component.GetType().Assembly.GetName().Name != AppAssembly)
                        continue;
                    foreach (FieldInfo field in component.GetType().GetFields(BindingFlags.Instance | BindingFlags.Public))
                        if (field.FieldType == typeof(RData) && field.GetValue(component) != null)
                            pending.Enqueue((RData)field.GetValue(component));
                }
            }
            return found;
        }

        void CheckBuilt(List<KeyValuePair<string, GameObject>> prefabs, int languageCount)
        {
            int labels = 0;
            foreach (KeyValuePair<string, GameObject> prefab in prefabs)
                foreach (UILabel label in prefab.Value.GetComponentsInChildren<UILabel>(true))
                {
                    if (string.IsNullOrEmpty(label.text) || IsFontSample(label))
                        continue;
                    ++labels;
                    UILocalize localizer = label.GetComponent<UILocalize>();
                    string[] row = localizer == null ? null : Row(localizer.key);
                    if (row == null || row.Length < languageCount || Array.IndexOf(row, string.Empty) >= 0 || row[0] != label.text)
                        Log("built " + prefab.Key + " " + PathOf(label.transform, prefab.Value.transform) + " holds \"" + label.text + "\" outside the table");
                }
            Log("built " + prefabs.Count + " prefabs, " + labels + " labels with text");
        }

        void Walk(List<KeyValuePair<string, GameObject>> prefabs, string language)
        {
            Localization.language = language;
            int labels = 0;
            foreach (KeyValuePair<string, GameObject> prefab in prefabs)
            {
                bool active = prefab.Value.activeSelf;
                prefab.Value.SetActive(false);
                GameObject copy = (GameObject)Object.Instantiate(prefab.Value);
                prefab.Value.SetActive(active);
                foreach (UILocalize localizer in copy.GetComponentsInChildren<UILocalize>(true))
                    s_Refresh.Invoke(localizer, null);
                foreach (UILabel label in copy.GetComponentsInChildren<UILabel>(true))
                {
                    if (string.IsNullOrEmpty(label.text) || IsFontSample(label))
                        continue;
                    ++labels;
                    UILocalize localizer = label.GetComponent<UILocalize>();
                    if (localizer == null || Row(localizer.key) == null || label.text != Localization.Get(localizer.key))
                        Log(language + " " + prefab.Key + " " + PathOf(label.transform, copy.transform) + " shows \"" + label.text + "\"");
                }
                Object.Destroy(copy);
            }
            Log(language + " " + prefabs.Count + " prefabs, " + labels + " labels shown");
        }

        static string[] Row(string key)
        {
            string[] row;
            return !string.IsNullOrEmpty(key) && Localization.dictionary.TryGetValue(key, out row) ? row : null;
        }

        // The text editor's font samples show each font's own name, in that font.
        static bool IsFontSample(UILabel label)
        {
            RData font = label.fontReference;
            return !RData.IsNullOrEmpty(font) && new RData(font.GUID).name == label.text;
        }

        static string PathOf(Transform label, Transform root)
        {
            string path = label.name;
            for (Transform parent = label.parent; parent != null && parent != root; parent = parent.parent)
                path = parent.name + "/" + path;
            return path;
        }

        static void Log(string line)
        {
            VuzerAroved.Debug.Log(Prefix + line);
        }
    }
}
