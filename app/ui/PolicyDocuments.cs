using System;
using System.Collections.Generic;
using System.Json;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // The four legal documents of the policy popup: where each lies among the resources for a
    // language (falling back to English), and how its JSON entries become text entries. Bad
    // input loses only itself: a document that is not JSON or has no entry list gives no
    // entries, an entry whose type cannot be read is logged with its text and left out, and a
    // document in neither language is an error naming it; the next document follows.
    public static class PolicyDocuments
    {
        public const string DefaultLanguage = "English";
        public const string PolicyPath = "Legal/Policy_{0}";
        public const string EulaPath = "Legal/{1}EULA_{0}";
        public const string AttributionsPath = "Legal/{1}Attributions_{0}";
        public const string FontsPath = "Legal/Fonts_{0}";
        // The licence agreement and the attributions share this second part.
        public const string LicensePart = "License";
        public const string EntriesMember = "entries";
        public const string TypeMember = "type";
        public const string ContentMember = "content";

        public static TextAsset GetPolicyConfig(string language) { return Load(PolicyPath, language); }
        public static TextAsset GetEULAConfig(string language) { return Load(EulaPath, language); }
        public static TextAsset GetLicenseAttributionConfig(string language) { return Load(AttributionsPath, language); }
        public static TextAsset GetFontsConfig(string language) { return Load(FontsPath, language); }

        // The four, in the order the popup shows them.
        public static readonly Func<string, TextAsset>[] All = { GetPolicyConfig, GetEULAConfig, GetLicenseAttributionConfig, GetFontsConfig };

        static TextAsset Load(string format, string language)
        {
            TextAsset asset = Resources.Load(string.Format(format, language, LicensePart), typeof(TextAsset)) as TextAsset;
            if (asset == null)
                asset = Resources.Load(string.Format(format, DefaultLanguage, LicensePart), typeof(TextAsset)) as TextAsset;
            if (asset == null)
                Debug.LogError(string.Format(AppUiTexts.PolicyDocumentMissing, string.Format(format, language, LicensePart), DefaultLanguage));
            return asset;
        }

        public static List<TextEntry> RetrieveEntries(TextAsset asset)
        {
            return asset == null ? new List<TextEntry>() : RetrieveEntries(asset.text, asset.name);
        }

        public static List<TextEntry> RetrieveEntries(string json, string documentName)
        {
            List<TextEntry> entries = new List<TextEntry>();
            JsonArray list = EntryList(json, documentName);
            if (list == null)
                return entries;
            foreach (JsonValue item in list)
            {
                TextEntry entry = ReadEntry(item);
                if (entry != null)
                    entries.Add(entry);
            }
            return entries;
        }

        static JsonArray EntryList(string json, string documentName)
        {
            try
            {
                JsonObject document = JsonValue.Parse(json ?? string.Empty) as JsonObject;
                JsonValue list;
                if (document != null && document.TryGetValue(EntriesMember, out list) && list is JsonArray)
                    return (JsonArray)list;
                Debug.LogError(string.Format(AppUiTexts.PolicyWithoutEntries, documentName, EntriesMember));
            }
            catch (Exception failure)
            {
                Debug.LogError(string.Format(AppUiTexts.PolicyNotJson, documentName, failure.Message));
            }
            return null;
        }

        // Only a value's name, in any case: a number is no type name.
        static EEntryType TypeNamed(string name)
        {
            foreach (string known in Enum.GetNames(typeof(EEntryType)))
            {
                if (string.Equals(known, name, StringComparison.OrdinalIgnoreCase))
                    return (EEntryType)Enum.Parse(typeof(EEntryType), known);
            }
            throw new FormatException(string.Format(AppUiTexts.PolicyTypeUnknown, name));
        }

        static TextEntry ReadEntry(JsonValue item)
        {
            string text = item == null ? "null" : item.ToString();
            try
            {
                JsonObject entry = item as JsonObject;
                if (entry == null)
                    throw new FormatException(AppUiTexts.PolicyEntryNotObject);
                EEntryType type = TypeNamed((string)entry[TypeMember]);
                JsonValue content;
                string body = entry.TryGetValue(ContentMember, out content) && content != null && content.JsonType == JsonType.String ? (string)content : string.Empty;
                return new TextEntry(type, body);
            }
            catch (Exception failure)
            {
                Debug.LogError(string.Format(AppUiTexts.PolicyEntryUnreadable, text, failure.Message));
                return null;
            }
        }
    }
}
