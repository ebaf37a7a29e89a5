using System;
using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;
using Texts = WidgetLocalizationTexts;

// Every visible text by key in the chosen language: a table of comma-separated values (a key
// column, then one column per language) among the resources, looked for once per process, or
// the key=value texts of one language. The chosen language is kept in the player preferences
// and restored on first use; each change is broadcast as OnLocalize to every root. Main thread
// only; the class-wide state is not locked.
public static class Localization
{
    static bool s_Loaded = false;
    static string[] s_Languages = null;
    static Dictionary<string, string> s_KeyValues = new Dictionary<string, string>();
    static Dictionary<string, string[]> s_Table = new Dictionary<string, string[]>();
    static int s_LanguageIndex = -1;
    static string s_Language = null;

    static string SavedLanguage
    {
        get { return PlayerPrefs.GetString(Texts.LanguagePreferenceKey, Texts.DefaultLanguage); }
    }

    // Restores the saved language first. A null table unloads everything: the table is looked
    // for again and the language chosen again on next use.
    public static Dictionary<string, string[]> dictionary
    {
        get
        {
            if (!s_Loaded)
                language = SavedLanguage;
            return s_Table;
        }
        set
        {
            if (value == null)
            {
                Unload();
                return;
            }
            s_Loaded = true;
            s_Table = value;
        }
    }

    static void Unload()
    {
        s_Loaded = false;
        s_Table = new Dictionary<string, string[]>();
        s_KeyValues = new Dictionary<string, string>();
        s_Languages = null;
        s_LanguageIndex = -1;
        s_Language = null;
    }

    public static string[] knownLanguages
    {
        get
        {
            if (!s_Loaded)
                LoadDictionary(SavedLanguage);
            return s_Languages;
        }
    }

    public static string language
    {
        get
        {
            if (string.IsNullOrEmpty(s_Language))
            {
                string[] known = knownLanguages;
                s_Language = PlayerPrefs.GetString(Texts.LanguagePreferenceKey, known != null ? known[0] : Texts.DefaultLanguage);
                LoadAndSelect(s_Language);
            }
            return s_Language;
        }
        set
        {
            if (s_Language != value)
            {
                s_Language = value;
                LoadAndSelect(value);
            }
        }
    }

    public static bool isActive { get { return true; } }

    // Loads the table once per process (whether or not it is found), else the key=value asset
    // named after the language.
    public static bool LoadDictionary(string value)
    {
        TextAsset table = null;
        if (!s_Loaded)
            table = Resources.Load(Texts.TableResource, typeof(TextAsset)) as TextAsset;
        s_Loaded = true;
        if (table != null && LoadCSV(table))
            return true;
        if (string.IsNullOrEmpty(value))
            return false;
        TextAsset texts = Resources.Load(value, typeof(TextAsset)) as TextAsset;
        if (texts == null)
            return false;
        Load(texts);
        return true;
    }

    public static bool LoadAndSelect(string value)
    {
        if (!string.IsNullOrEmpty(value))
        {
            if (s_Table.Count == 0 && !LoadDictionary(value))
                return false;
            if (SelectLanguage(value))
                return true;
            if (SelectLanguage(Texts.FallbackLanguage))
                return true;
        }
        if (s_KeyValues.Count > 0)
            return true;
        s_KeyValues.Clear();
        s_Table.Clear();
        if (string.IsNullOrEmpty(value))
            PlayerPrefs.DeleteKey(Texts.LanguagePreferenceKey);
        return false;
    }

    public static void Load(TextAsset asset)
    {
        ByteReader reader = new ByteReader(asset);
        Set(asset.name, reader.ReadDictionary());
    }

    // Switches to the key=value texts of one language; the table's columns are not consulted.
    public static void Set(string languageName, Dictionary<string, string> dictionary)
    {
        s_Language = languageName;
        PlayerPrefs.SetString(Texts.LanguagePreferenceKey, languageName);
        s_KeyValues = dictionary ?? new Dictionary<string, string>();
        s_Loaded = false;
        s_LanguageIndex = -1;
        s_Languages = new string[] { languageName };
        UIRoot.Broadcast(Texts.LocalizeMessage);
    }

    // False, loading nothing, for no record or a header of fewer than two cells.
    public static bool LoadCSV(TextAsset asset)
    {
        ByteReader reader = new ByteReader(asset);
        BetterList<string> header = reader.ReadCSV();
        if (header == null || header.size < 2)
            return false;
        header[0] = Texts.HeaderKey;
        s_Languages = new string[header.size - 1];
        for (int i = 0; i < s_Languages.Length; ++i)
            s_Languages[i] = header[i + 1];
        s_Table.Clear();
        for (BetterList<string> record = header; record != null; record = reader.ReadCSV())
            AddCSV(record);
        return true;
    }

    // A duplicate key keeps its first row; the error names the key and loading goes on.
    static void AddCSV(BetterList<string> values)
    {
        if (values.size < 2)
            return;
        string[] texts = new string[values.size - 1];
        for (int i = 1; i < values.size; ++i)
            texts[i - 1] = values[i];
        try
        {
            s_Table.Add(values[0], texts);
        }
        catch (ArgumentException ex)
        {
            Debug.LogError(string.Format(Texts.DuplicateKeyError, values[0]) + ex.Message);
        }
    }

    public static bool SelectLanguage(string language)
    {
        s_LanguageIndex = -1;
        if (s_Table.Count == 0)
            return false;
        string[] names;
        if (!s_Table.TryGetValue(Texts.HeaderKey, out names))
            return false;
        for (int i = 0; i < names.Length; ++i)
        {
            if (!string.Equals(names[i], language, StringComparison.Ordinal))
                continue;
            s_KeyValues.Clear();
            s_LanguageIndex = i;
            s_Language = language;
            PlayerPrefs.SetString(Texts.LanguagePreferenceKey, language);
            UIRoot.Broadcast(Texts.LocalizeMessage);
            return true;
        }
        return false;
    }

    public static string Localize(string key)
    {
        return Get(key);
    }

    // The key itself when it has no text (or its row is too short for the column); a stored
    // text is returned unchanged, an empty one included. The variant key is looked up first.
    public static string Get(string key)
    {
        if (key == null)
            return null;
        if (!s_Loaded)
            language = SavedLanguage;
        string variant = key + Texts.VariantSuffix;
        string val;
        string[] vals;
        if (s_LanguageIndex != -1 && s_Table.TryGetValue(variant, out vals))
        {
            if (s_LanguageIndex < vals.Length)
                return vals[s_LanguageIndex];
        }
        else if (s_KeyValues.TryGetValue(variant, out val))
        {
            return val;
        }
        if (s_LanguageIndex != -1 && s_Table.TryGetValue(key, out vals))
            return s_LanguageIndex < vals.Length ? vals[s_LanguageIndex] : key;
        return s_KeyValues.TryGetValue(key, out val) ? val : key;
    }

    public static bool Exists(string key)
    {
        if (key == null)
            return false;
        if (!s_Loaded)
            language = SavedLanguage;
        string variant = key + Texts.VariantSuffix;
        return s_Table.ContainsKey(variant) || s_KeyValues.ContainsKey(variant) ||
               s_Table.ContainsKey(key) || s_KeyValues.ContainsKey(key);
    }
}
