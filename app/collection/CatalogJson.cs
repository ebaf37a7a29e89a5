using System;
using System.IO;
using System.Json;

namespace AppCollection
{
    // Reading configuration texts. The runtime's reader recurses once per nesting level, so a
    // hostile text could overflow the stack: the depth is measured first, outside strings.
    public static class CatalogJson
    {
        public static int Depth(string text)
        {
            int depth = 0, deepest = 0;
            bool inString = false;
            for (int i = 0; i < text.Length; ++i)
            {
                char c = text[i];
                if (inString)
                {
                    if (c == '\\')
                        ++i;
                    else if (c == '"')
                        inString = false;
                }
                else if (c == '"')
                    inString = true;
                else if (c == '{' || c == '[')
                    deepest = Math.Max(deepest, ++depth);
                else if (c == '}' || c == ']')
                    --depth;
            }
            return deepest;
        }

        // A configuration: an object whose entry list is an array. Anything else throws.
        public static JsonValue Parse(string text)
        {
            if (Depth(text) > CatalogSettings.MaxJsonDepth)
                throw new InvalidDataException(string.Format(CollectionTexts.TooDeep, CatalogSettings.MaxJsonDepth));
            JsonObject root = JsonValue.Parse(text) as JsonObject;
            JsonValue list;
            if (root == null || !root.TryGetValue(CollectionTexts.EntriesMember, out list) || !(list is JsonArray))
                throw new InvalidDataException(CollectionTexts.NotAnEntryList);
            return root;
        }

        public static JsonArray Entries(JsonValue config) { return (JsonArray)config[CollectionTexts.EntriesMember]; }

        // A member's text; a missing member, null or another type reads as empty.
        public static string Text(JsonValue entry, string member)
        {
            JsonObject obj = entry as JsonObject;
            JsonValue value;
            if (obj == null || !obj.TryGetValue(member, out value) || value == null || value.JsonType != JsonType.String)
                return string.Empty;
            return (string)value;
        }

        // A member an entry is built from: missing or null reads as empty, another type throws.
        public static string StrictText(JsonObject entry, string member)
        {
            JsonValue value;
            if (!entry.TryGetValue(member, out value) || value == null)
                return string.Empty;
            if (value.JsonType != JsonType.String)
                throw new InvalidDataException(member);
            return (string)value;
        }

        public static int Integer(JsonObject entry, string member)
        {
            JsonValue value = entry[member];
            if (value == null || value.JsonType != JsonType.Number)
                throw new InvalidDataException(member);
            double number = (double)value;
            if (number != Math.Floor(number) || number < int.MinValue || number > int.MaxValue)
                throw new InvalidDataException(member);
            return (int)number;
        }

        // A JSON string literal of a text (quotes and escapes included).
        public static string Quote(string text) { return new JsonPrimitive(text ?? string.Empty).ToString(); }
    }
}
