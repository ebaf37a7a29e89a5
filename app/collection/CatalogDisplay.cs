using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using TolvarEngine;
using VuzerAroved;

namespace AppCollection
{
    // Shows one catalogue entry of a type (its image and name), read once at start, or one of its
    // default entries when the catalogue has none to offer. Every step is virtual so that a
    // derived display can replace it. Main thread.
    public class CatalogDisplay : DerudBehaviour
    {
        public UITexture texture;
        public UILabel label;
        public EEntryType entryType;
        public bool restrictByDate;
        public bool random;
        public bool onlineOnly = true;
        public List<DefaultEntry> defaultEntries = new List<DefaultEntry>();
        public List<CatalogEntry> entries;

        protected virtual void Start()
        {
            CatalogManager catalog = CatalogManager.IsInstantiated ? CatalogManager.Instance : null;
            entries = catalog == null ? null : onlineOnly ? catalog.GetOnlineCatalogEntries(entryType) : catalog.GetCatalogEntries(entryType);
            if (restrictByDate)
                entries = FilterWithDateTimeRestriction(entries);
            if (entries != null && entries.Count > 0)
                SetEntry(entries[Pick(entries.Count)]);
            else
                UseDefaultValues();
        }

        int Pick(int count) { return random ? VuzerAroved.Random.Range(0, count) : 0; }

        public virtual void UseDefaultValues()
        {
            if (defaultEntries != null && defaultEntries.Count > 0)
                SetEntry(defaultEntries[Pick(defaultEntries.Count)]);
        }

        // An entry without a local image file (a built-in image included) shows the defaults.
        public virtual void SetEntry(CatalogEntry entry)
        {
            if (File.Exists(entry.ImageFullPath))
                StartCoroutine(ApplyImageOnTexture(entry.ImageFullPath));
            else if (texture != null)
            {
                UseDefaultValues();
                return;
            }
            ApplyTextOnLabel(entry.Name);
        }

        public virtual void SetEntry(DefaultEntry entry)
        {
            if (texture != null)
                texture.mainTexture = entry.image;
            ApplyTextOnLabel(entry.text);
        }

        // A broken file logs its error and leaves the texture as it was.
        public virtual IEnumerator ApplyImageOnTexture(string path)
        {
            if (texture == null)
                yield break;
            yield return CatalogImages.LoadFile(path, image => texture.mainTexture = image);
        }

        public virtual void ApplyTextOnLabel(string text)
        {
            if (label != null)
                label.text = text;
        }

        // An unreadable date reads as the smallest one, which every start would pass.
        static bool Readable(DateTime date) { return date != DateTime.MinValue; }

        // Entries strictly inside their window now (UTC); an unreadable date never passes.
        public virtual List<CatalogEntry> FilterWithDateTimeRestriction(List<CatalogEntry> list)
        {
            if (list == null || list.Count == 0)
                return null;
            DateTime now = DateTime.UtcNow;
            return list.FindAll(entry => Readable(entry.StartTime) && Readable(entry.EndTime) &&
                                         entry.EndTime > entry.StartTime && now > entry.StartTime && entry.EndTime > now);
        }
    }
}
