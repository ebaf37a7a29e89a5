using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using App;
using AppCollection;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppCollectionTests
{
    // A data folder of the test's own with the profile and save managers; the catalogue and the
    // collection are started (and restarted, as a later launch of the app) by the tests, over a
    // loopback catalogue server whose addresses replace the build's.
    public abstract class CollectionFixture
    {
        protected string folder;
        protected GameObject host;
        protected int server;
        protected string baseUrl;
        protected CatalogManager catalog;
        protected CollectionManager collection;
        protected int savedBroadcasts, failedBroadcasts;
        readonly Action onSaved, onFailed;

        protected CollectionFixture()
        {
            onSaved = () => ++savedBroadcasts;
            onFailed = () => ++failedBroadcasts;
        }

        [SetUp]
        public void StartFixture()
        {
            folder = Path.Combine(Path.GetTempPath(), "derud-collection-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            Engine.SetFreeDiskSpace(1L << 40);
            LocaleUtil.SystemLanguageSource = () => SystemLanguage.English;
            host = Engine.CreateGameObject("managers");
            ProfileManager profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
            profiles.SetFolders(folder);
            profiles.LoadOwnFile();
            Engine.AddScriptComponent(host, typeof(SaveManager));
            server = StartServer(false);
            baseUrl = Engine.HttpServerBaseUrl(server);
            foreach (ELanguage language in Enum.GetValues(typeof(ELanguage)))
                CatalogSettings.ConfigUrls[language] = baseUrl + "/config_" + language + ".json";
            savedBroadcasts = failedBroadcasts = 0;
            Messenger.AddListener(EBroadcastMessage.CollectionSaved.ToString(), onSaved);
            Messenger.AddListener(EBroadcastMessage.SaveFailed.ToString(), onFailed);
        }

        [TearDown]
        public void StopFixture()
        {
            Messenger.RemoveListener(EBroadcastMessage.CollectionSaved.ToString(), onSaved);
            Messenger.RemoveListener(EBroadcastMessage.SaveFailed.ToString(), onFailed);
            StopCatalogue();
            Engine.DestroyImmediate(host.GetInstanceID());
            foreach (int started in servers)
                Engine.StopHttpServer(started);
            servers.Clear();
            foreach (KeyValuePair<ELanguage, string> url in CatalogSettings.DefaultConfigUrls())
                CatalogSettings.ConfigUrls[url.Key] = url.Value;
            CatalogSettings.TimeoutMilliseconds = CatalogSettings.DefaultTimeoutMilliseconds;
            CatalogSettings.CertificateCheck = null;
            LocaleUtil.SystemLanguageSource = () => Application.systemLanguage;
            Engine.UseDocumentsDiskSpace();
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        readonly List<int> servers = new List<int>();

        protected int StartServer(bool tls)
        {
            int started = Engine.StartHttpServer(tls);
            Assert.AreNotEqual(0, started, "a loopback server starts");
            servers.Add(started);
            return started;
        }

        // ---- Launches ------------------------------------------------------------------------

        // One launch: the catalogue, then the collection (the launcher's order).
        protected void Launch()
        {
            StopCatalogue();
            catalog = (CatalogManager)Engine.AddScriptComponent(host, typeof(CatalogManager));
            collection = (CollectionManager)Engine.AddScriptComponent(host, typeof(CollectionManager));
        }

        protected void LaunchCatalogueOnly()
        {
            StopCatalogue();
            catalog = (CatalogManager)Engine.AddScriptComponent(host, typeof(CatalogManager));
        }

        protected void StopCatalogue()
        {
            if (collection != null)
                VuzerAroved.Object.DestroyImmediate(collection);
            if (catalog != null)
                VuzerAroved.Object.DestroyImmediate(catalog);
            collection = null;
            catalog = null;
        }

        // ---- Configurations ------------------------------------------------------------------

        protected static string Entry(string type, int id, string name, string details, string image, string start = "", string end = "")
        {
            return string.Format("{{\"type\":\"{0}\",\"id\":{1},\"name\":\"{2}\",\"details\":\"{3}\",\"image\":\"{4}\",\"start\":\"{5}\",\"end\":\"{6}\"}}",
                                 type, id, name, details, image, start, end);
        }

        protected static string Config(params string[] entries) { return "{\"entries\":[" + string.Join(",", entries) + "]}"; }

        protected void Serve(string path, string body) { Engine.ServeHttp(server, path, 200, "Content-Type: application/json", Encoding.UTF8.GetBytes(body)); }

        protected void ServeConfig(ELanguage language, string body) { Serve("/config_" + language + ".json", body); }

        // A picture of its own for each name: a flat colour taken from the name's first letter.
        protected void ServeImage(string name) { ServeImage(name, Picture(NameColour(name))); }

        protected void ServeImage(string name, byte[] bytes) { Engine.ServeHttp(server, "/img/" + name, 200, "Content-Type: image/png", bytes); }

        protected static Color32 NameColour(string name)
        {
            byte letter = name.Length > 0 ? (byte)name[0] : (byte)0;
            return new Color32(letter, (byte)(255 - letter), 90, 255);
        }

        public const int PictureWidth = 6, PictureHeight = 4;

        // A PNG of PictureWidth x PictureHeight in one colour.
        protected static byte[] Picture(Color32 colour)
        {
            Texture2D texture = new Texture2D(PictureWidth, PictureHeight, TextureFormat.ARGB32, false);
            Color32[] pixels = new Color32[PictureWidth * PictureHeight];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = colour;
            texture.SetPixels32(pixels);
            texture.Apply();
            byte[] png = texture.EncodeToPNG();
            VuzerAroved.Object.DestroyImmediate(texture);
            return png;
        }

        protected string ImageUrl(string name) { return baseUrl + "/img/" + name; }

        protected int Requests(string path) { return Engine.HttpRequestCount(server, path); }

        protected void WriteOverride(string body)
        {
            Directory.CreateDirectory(CatalogManager.CatalogFolder);
            File.WriteAllText(CatalogManager.OverrideFile, body);
        }

        protected string CollectionFile { get { return ProfileManager.InstanceQuick.PathOf(CollectionManager.CollectionFileId, false); } }

        // Every file under the data folder, relative to it and sorted, the profile's own aside.
        protected List<string> FilesUnder(string root)
        {
            List<string> files = new List<string>();
            if (!Directory.Exists(root))
                return files;
            foreach (string file in Directory.GetFiles(root, "*", SearchOption.AllDirectories))
                files.Add(file.Substring(root.Length));
            files.Sort(StringComparer.Ordinal);
            return files;
        }
    }
}
