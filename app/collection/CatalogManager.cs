using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Json;
using App;
using AppNative;
using TolvarEngine;
using TolvarEngine.Serialization;

namespace AppCollection
{
    // The catalogue of this run: once at start-up it takes the configuration for the device's
    // language (the override file, else a download, else the English download), keeps a copy
    // for offline launches, caches the images it names and turns it into entries the rest of the
    // app queries by type. Everything runs on the main thread, and the downloads block it: each
    // is bounded in time and size (CatalogSettings).
    public class CatalogManager : MonoSingleton<CatalogManager>
    {
        public JsonValue localConfig;
        public JsonValue serverConfig;
        public JsonValue currentConfig;
        public string configTextToSave = string.Empty;
        public string loadedConfigText = string.Empty;
        public List<CatalogEntry> entries;
        public readonly Dictionary<ELanguage, string> configUrlByLanguage = new Dictionary<ELanguage, string>();

        static readonly ELanguage[] UrlOrder =
            { ELanguage.ENGLISH, ELanguage.FRENCH, ELanguage.GERMAN, ELanguage.ITALIAN, ELanguage.SPANISH, ELanguage.PORTUGUESE };

        static SaveMethodQuick Saves { get { return ProfileManager.InstanceQuick; } }

        public CatalogManager()
        {
            foreach (ELanguage language in UrlOrder)
                configUrlByLanguage[language] = CatalogSettings.ConfigUrls[language];
        }

        // ---- Paths ---------------------------------------------------------------------------

        static string Language { get { return LocaleUtil.GetSystemLanguage().ToString(); } }

        // The text forms the languages had before ("English" where it now reads "ENGLISH"): a
        // saved copy and an image cache kept under them are still found.
        static readonly string[] LegacyLanguageNames = { "English", "French", "Italian", "German", "Spanish", "Portuguese" };
        static string LegacyLanguage { get { return LegacyLanguageNames[(int)LocaleUtil.GetSystemLanguage()]; } }
        static string LegacyConfigFile { get { return CollectionTexts.CatalogName + LegacyLanguage + CollectionTexts.ConfigSuffix; } }
        public static string CatalogFolder { get { return ProfileManager.PersistentPath + "/" + CollectionTexts.CatalogName + "/"; } }
        public static string ActiveCatalogFolder { get { return CatalogFolder + Language + "/"; } }
        public static string ActiveImageFolder { get { return ActiveCatalogFolder + CollectionTexts.ImageFolder; } }
        public static string CatalogConfigFile { get { return CollectionTexts.CatalogName + Language + CollectionTexts.ConfigSuffix; } }
        public static string OverrideFile { get { return CatalogFolder + CollectionTexts.OverrideFileName; } }

        // ---- Start-up ------------------------------------------------------------------------

        // The id registered, kept: the language (and so the id) may read otherwise by the end.
        string registeredFile;

        protected override void Init()
        {
            registeredFile = CatalogConfigFile;
            Saves.Register(registeredFile, Load, Save, Reset, 0, false, false);
            MoveLegacyFolder();
            localConfig = LoadConfigFromLocalFolder();
            serverConfig = RetrieveConfigFromServer();
            SaveConfigIntoLocalFolder(serverConfig);
            DeleteFiles(GetFilesNotFoundIn(GetImageListFromConfig(localConfig), GetImageListFromConfig(serverConfig)));
            JsonValue config = serverConfig ?? localConfig;
            CreateFiles(GetImageListFromConfig(config));
            entries = ConvertConfigToCatalog(config);
        }

        new void OnDestroy()
        {
            if (registeredFile != null)
                Saves.Unregister(registeredFile, false);
            base.OnDestroy();
        }

        // A missing or unreadable copy, or one whose text is no configuration, gives the
        // built-in default.
        public JsonValue LoadConfigFromLocalFolder()
        {
            ELoadResult result = Saves.LoadDataFromFile(CatalogConfigFile, false);
            if (result != ELoadResult.Ok && LoadLegacyConfig())
                result = ELoadResult.Ok;
            if (result != ELoadResult.Ok)
            {
                CollectionLog.Log.InfoFormat(CollectionTexts.ConfigNotLoaded, result);
                Reset();
            }
            try
            {
                return CatalogJson.Parse(loadedConfigText ?? string.Empty);
            }
            catch (Exception e)
            {
                CollectionLog.Log.WarnFormat(CollectionTexts.ConfigNotParsed, CatalogConfigFile, e.Message);
                Reset();
                return CatalogJson.Parse(loadedConfigText);
            }
        }

        // Only when the current id has no file: the copy saved under the earlier id is read and
        // written again under the current one, and the earlier file is left as it was.
        bool LoadLegacyConfig()
        {
            string legacy = LegacyConfigFile;
            if (legacy == CatalogConfigFile || Saves.FileExists(CatalogConfigFile, false) != EFileExistsResult.FileNotFound)
                return false;
            Saves.Register(legacy, Load, Save, Reset, 0, false, false);
            try
            {
                if (Saves.FileExists(legacy, false) != EFileExistsResult.Exists || Saves.LoadDataFromFile(legacy, false) != ELoadResult.Ok)
                    return false;
            }
            finally
            {
                Saves.Unregister(legacy, false);
            }
            configTextToSave = loadedConfigText;
            ESaveResult saved = Saves.SaveDataToFile(CatalogConfigFile, false);
            if (saved != ESaveResult.Ok)
                CollectionLog.Log.WarnFormat(CollectionTexts.ConfigNotSaved, saved);
            return true;
        }

        // The image cache kept under the earlier folder name takes the current one. Where both
        // names are one folder (a file system that ignores case) nothing moves; a move that fails
        // leaves the images to be downloaded again.
        static void MoveLegacyFolder()
        {
            string legacy = CatalogFolder + LegacyLanguage, current = CatalogFolder + Language;
            if (legacy == current || !Directory.Exists(legacy) || Directory.Exists(current))
                return;
            try
            {
                Directory.Move(legacy, current);
            }
            catch (Exception e)
            {
                CollectionLog.Log.WarnFormat(CollectionTexts.CacheNotMoved, legacy, current, e.Message);
            }
        }

        public JsonValue RetrieveConfigFromServer()
        {
            JsonValue config = ParseTextFileToJSON(OverrideFile);
            if (config == null)
                config = DownloadConfig(LocaleUtil.GetSystemLanguage()) ?? DownloadConfig(ELanguage.ENGLISH);
            currentConfig = config;
            return config;
        }

        public void SaveConfigIntoLocalFolder(JsonValue config)
        {
            if (config == null || !DeviceManager.CheckFreeSpace())
                return;
            configTextToSave = config.ToString();
            ESaveResult result = Saves.SaveDataToFile(CatalogConfigFile, false);
            if (result != ESaveResult.Ok)
            {
                CollectionLog.Log.WarnFormat(CollectionTexts.ConfigNotSaved, result);
                Messenger.Broadcast(EBroadcastMessage.SaveFailed.ToString());
            }
        }

        // Two link entries and nothing else: what a first launch offline shows.
        public void GenerateDefaultConfig()
        {
            JsonValue config = JsonValue.Parse(CollectionTexts.DefaultConfigText);
            JsonArray list = CatalogJson.Entries(config);
            list.Add(JSONConfigEntry(EEntryType.WEB_LINK, 0, string.Empty, CollectionTexts.DefaultWebLink, string.Empty, string.Empty, string.Empty));
            list.Add(JSONConfigEntry(EEntryType.PRIVACY_POLICY, 0, string.Empty, CollectionTexts.DefaultPrivacyPolicy, string.Empty, string.Empty, string.Empty));
            currentConfig = config;
        }

        // ---- The saved copy's callbacks ------------------------------------------------------

        public void Load(BinaryReader reader, int version) { loadedConfigText = VadaSerializer<string>.Read(reader, out loadedConfigText) ?? string.Empty; }

        public void Save(BinaryWriter writer) { VadaSerializer<string>.Write(writer, configTextToSave ?? string.Empty); }

        public void Reset()
        {
            GenerateDefaultConfig();
            loadedConfigText = currentConfig.ToString();
        }

        // ---- Queries -------------------------------------------------------------------------

        public List<CatalogEntry> GetCatalogEntries(EEntryType type)
        {
            if (entries == null || entries.Count == 0)
                return null;
            if (type == 0)
                return entries;
            return entries.FindAll(entry => entry.EntryType == type);
        }

        public List<CatalogEntry> GetOnlineCatalogEntries(EEntryType type) { return serverConfig != null ? GetCatalogEntries(type) : null; }

        // ---- Files ---------------------------------------------------------------------------

        public static JsonValue ParseTextFileToJSON(string path)
        {
            if (!File.Exists(path))
                return null;
            try
            {
                return CatalogJson.Parse(File.ReadAllText(path));
            }
            catch (Exception e)
            {
                CollectionLog.Log.WarnFormat(CollectionTexts.ConfigNotParsed, path, e.Message);
                return null;
            }
        }

        // Whatever language is asked for, the file goes into the device language's folder.
        public JsonValue DownloadConfig(ELanguage language)
        {
            string url;
            if (!configUrlByLanguage.TryGetValue(language, out url))
                return null;
            CreateFileFromURL(url, ActiveCatalogFolder, CatalogSettings.MaxConfigBytes, null);
            string name = GetFileNameFromURL(url);
            JsonValue config = CatalogFiles.IsCacheName(name) ? ParseTextFileToJSON(ActiveCatalogFolder + name) : null;
            DeleteFileFromURL(url, ActiveCatalogFolder);
            return config;
        }

        // An image the decoder cannot show is a failed download: none is cached, and the next
        // start asks for it again.
        public void CreateFileFromURL(string url, string folder) { CreateFileFromURL(url, folder, CatalogSettings.MaxImageBytes, VuzerAroved.ImageDecoding.IsPicture); }

        // A file already in the folder is never fetched again, unless `usable` refuses it (kept
        // by an older version, or damaged since); a failed download, or a body `usable` refuses,
        // leaves none.
        public void CreateFileFromURL(string url, string folder, long maxBytes, Func<byte[], bool> usable)
        {
            if (string.IsNullOrEmpty(url) || CatalogFiles.IsBuiltInImage(url))
                return;
            string name = GetFileNameFromURL(url);
            if (!CatalogFiles.IsCacheName(name))
            {
                CollectionLog.Log.WarnFormat(CollectionTexts.BadCacheName, url);
                return;
            }
            string target = folder + name;
            if (File.Exists(target) && (usable == null || Usable(target, usable)))
            {
                CollectionLog.Log.DebugFormat(CollectionTexts.FileCached, target);
                return;
            }
            try
            {
                if (File.Exists(target))
                {
                    CollectionLog.Log.WarnFormat(CollectionTexts.CachedNotUsable, target);
                    File.Delete(target);
                }
                Directory.CreateDirectory(folder);
                CatalogDownload.ToFile(url, target, maxBytes, usable);
            }
            catch (Exception e)
            {
                CollectionLog.Log.WarnFormat(CollectionTexts.DownloadFailed, url, folder, e.Message);
                DeleteFileFromURL(url, folder);
            }
        }

        static bool Usable(string path, Func<byte[], bool> usable)
        {
            try
            {
                return usable(File.ReadAllBytes(path));
            }
            catch (Exception)
            {
                return false;
            }
        }

        public static void DeleteFileFromURL(string url, string folder)
        {
            string name = GetFileNameFromURL(url);
            if (string.IsNullOrEmpty(url) || !CatalogFiles.IsCacheName(name))
                return;
            try
            {
                CatalogFiles.DeleteIfPresent(folder + name);
            }
            catch (Exception e)
            {
                CollectionLog.Log.WarnFormat(CollectionTexts.FileNotDeleted, folder + name, e.Message);
            }
        }

        public static string GetFileNameFromURL(string url) { return CatalogFiles.LastSegment(url); }

        // An image whose address has no usable name has no path: its display shows the defaults.
        public static string GetImageFullPath(string path)
        {
            if (CatalogFiles.IsBuiltInImage(path))
                return path;
            string name = GetFileNameFromURL(path);
            return CatalogFiles.IsCacheName(name) ? ActiveImageFolder + name : string.Empty;
        }

        public static DateTime GetDateTimeFromString(string text)
        {
            DateTime date;
            return DateTime.TryParse(text, CultureInfo.CurrentCulture, DateTimeStyles.None, out date) ? date : DateTime.MinValue;
        }

        public static JsonValue JSONConfigEntry(EEntryType type, int id, string name, string details, string image, string start, string end)
        {
            string text = string.Format(CultureInfo.InvariantCulture, CollectionTexts.EntryFormat, CatalogJson.Quote(type.ToString()), id,
                                        CatalogJson.Quote(name), CatalogJson.Quote(details), CatalogJson.Quote(image), CatalogJson.Quote(start), CatalogJson.Quote(end));
            return JsonValue.Parse(text);
        }

        public static List<string> GetImageListFromConfig(JsonValue config)
        {
            if (config == null)
                return null;
            List<string> images = new List<string>();
            foreach (JsonValue entry in CatalogJson.Entries(config))
                images.Add(CatalogJson.Text(entry, CollectionTexts.ImageMember));
            return images;
        }

        public static List<string> GetFilesNotFoundIn(List<string> list, List<string> other)
        {
            if (other == null || list == null)
                return null;
            return list.FindAll(item => !other.Contains(item));
        }

        public void CreateFiles(List<string> list)
        {
            if (list == null)
                return;
            Directory.CreateDirectory(ActiveImageFolder);
            foreach (string image in list)
                CreateFileFromURL(image, ActiveImageFolder);
        }

        public void DeleteFiles(List<string> list)
        {
            if (list == null)
                return;
            foreach (string image in list)
                DeleteFileFromURL(image, ActiveImageFolder);
        }

        // A bad entry (unknown or missing type, a member of the wrong type) is logged with its
        // text and left out; the others are kept.
        public List<CatalogEntry> ConvertConfigToCatalog(JsonValue config)
        {
            if (config == null)
                return null;
            List<CatalogEntry> catalog = new List<CatalogEntry>();
            foreach (JsonValue item in CatalogJson.Entries(config))
            {
                try
                {
                    catalog.Add(ToEntry((JsonObject)item));
                }
                catch (Exception e)
                {
                    CollectionLog.Log.ErrorFormat(CollectionTexts.EntrySkipped, item == null ? "null" : item.ToString(), e);
                }
            }
            return catalog;
        }

        static CatalogEntry ToEntry(JsonObject item)
        {
            string image = CatalogJson.StrictText(item, CollectionTexts.ImageMember);
            return new CatalogEntry
            {
                EntryType = TypeNamed(CatalogJson.StrictText(item, CollectionTexts.TypeMember)),
                Id = CatalogJson.Integer(item, CollectionTexts.IdMember),
                Name = CatalogJson.StrictText(item, CollectionTexts.NameMember),
                Details = CatalogJson.StrictText(item, CollectionTexts.DetailsMember),
                Image = image.Substring(image.LastIndexOf('/') + 1),
                ImageFullPath = GetImageFullPath(image),
                StartTime = GetDateTimeFromString(CatalogJson.StrictText(item, CollectionTexts.StartMember)),
                EndTime = GetDateTimeFromString(CatalogJson.StrictText(item, CollectionTexts.EndMember)),
            };
        }

        // Names only: a number in the type member is no type.
        static EEntryType TypeNamed(string text)
        {
            foreach (string name in Enum.GetNames(typeof(EEntryType)))
                if (string.Equals(name, text, StringComparison.OrdinalIgnoreCase))
                    return (EEntryType)Enum.Parse(typeof(EEntryType), name);
            throw new InvalidDataException(string.Format(CollectionTexts.UnknownType, text));
        }
    }
}
