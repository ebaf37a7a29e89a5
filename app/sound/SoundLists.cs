using System.Collections.Generic;
using System.IO;
using App;
using AppMovie;
using AppUI;
using AudioKit;

namespace AppSound
{
    // The entries of the sound selection lists: the project's recordings, a franchise bank's
    // sounds by category tab, and the franchise music. Main thread.
    public static class SoundLists
    {
        // The tab of all sounds: its id and its localization key.
        public const string AllSoundsKey = "ALL_SOUNDS";

        // A missing entry first, then the titles ignoring case, by character code.
        public static int SortSoundsAlphabetically(FileItemData a, FileItemData b)
        {
            if (a == null || b == null)
                return a == null ? (b == null ? 0 : -1) : 1;
            return string.CompareOrdinal(a.Name.ToLowerInvariant(), b.Name.ToLowerInvariant());
        }

        // One entry per recording of the index whose file exists, its index the position in the
        // index's list; a recording without its file is left out with a warning.
        public static List<FileItemData> CustomSoundEntries(ProjectManager project, string preselectedId, out int preselectedIndex)
        {
            preselectedIndex = -1;
            List<FileItemData> entries = new List<FileItemData>();
            int[] ids = project.GetCustomSoundIdList();
            for (int i = 0; i < project.GetCustomSoundCount() && i < ids.Length; ++i)
            {
                string path = CustomSoundManager.GetFilePath(ids[i]);
                if (!File.Exists(path))
                {
                    AppSoundLog.Log.Warn(string.Format(AppSoundTexts.RecordingFileMissing, path));
                    continue;
                }
                entries.Add(new FileItemData { Id = ids[i], Name = project.GetCustomSoundTitle(ids[i]), Index = i });
                if (ids[i].ToString() == preselectedId)
                    preselectedIndex = i;
            }
            entries.Sort(SortSoundsAlphabetically);
            return entries;
        }

        // The tab of all sounds takes every category's items; a category tab the items of the
        // first category of that name. Sorted as the menus show them.
        public static List<AudioItem> GetSoundList(AudioController bank, string category)
        {
            List<AudioItem> items = new List<AudioItem>();
            foreach (AudioCategory each in Categories(bank))
            {
                if (category != AllSoundsKey && each.Name != category)
                    continue;
                if (each.AudioItems != null)
                    items.AddRange(each.AudioItems);
                if (category != AllSoundsKey)
                    break;
            }
            items.Sort(ListUtil.SortSoundsAlphabetically);
            return items;
        }

        // The music in its categories' order, sorted inside each category only.
        public static List<AudioItem> GetMusicList(AudioController bank)
        {
            List<AudioItem> items = new List<AudioItem>();
            foreach (AudioCategory category in Categories(bank))
            {
                List<AudioItem> inCategory = new List<AudioItem>(category.AudioItems ?? new AudioItem[0]);
                inCategory.Sort(ListUtil.SortSoundsAlphabetically);
                items.AddRange(inCategory);
            }
            return items;
        }

        static IEnumerable<AudioCategory> Categories(AudioController bank)
        {
            if (bank == null || bank.Categories == null)
                yield break;
            foreach (AudioCategory category in bank.Categories)
                if (category != null)
                    yield return category;
        }

        // Entries titled by the items' names, indexed by position; the one named `selected`
        // gives preselectedIndex (-1 when none is).
        public static List<ItemData> ItemEntries(List<AudioItem> items, string selected, out int preselectedIndex)
        {
            preselectedIndex = -1;
            List<ItemData> entries = new List<ItemData>();
            for (int i = 0; i < items.Count; ++i)
            {
                string name = items[i] == null ? string.Empty : items[i].Name;
                entries.Add(new ItemData { Text = name, Name = name, Key = name, Index = i });
                if (selected != null && name == selected)
                    preselectedIndex = i;
            }
            return entries;
        }

        // The tabs: all sounds first (index 1), then one per category in bank order (2, 3, ...),
        // a category without sounds of its own included.
        public static List<ItemData> CategoryEntries(AudioController bank)
        {
            List<ItemData> tabs = new List<ItemData> { new ItemData { Text = Localization.Get(AllSoundsKey), Key = AllSoundsKey, Index = 1 } };
            foreach (AudioCategory category in Categories(bank))
                tabs.Add(new ItemData { Text = Localization.Get(category.Name), Key = category.Name, Index = tabs.Count + 1 });
            return tabs;
        }
    }
}
