using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Serialization;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngineResourcesLoaderTests
{
    [Implementation]
    public class TestStorage : IStorageCheck
    {
        public static long Free = long.MaxValue;
        public long GetFreeSpace() { return Free; }
        public bool HasFreeSpace(int bytes) { return Free >= bytes; }
    }

    [Implementation]
    public class TestCloudBackup : ICloudBackup
    {
        public static readonly HashSet<string> Excluded = new HashSet<string>();
        public void ResetNoBackupFlag(string path) { Excluded.Remove(path); }
        public void SetNoBackupFlag(string path) { Excluded.Add(path); }
    }

    // A bundle made from a file's bytes, as the engine's asset bundles will be: its assets are
    // game objects named after the request, and it counts what is done with it.
    public class FakeBundle : IBundleHandle
    {
        public static int Opened, Unloaded;
        public static readonly List<string> Loaded = new List<string>();

        public static void Reset()
        {
            Opened = Unloaded = 0;
            Loaded.Clear();
        }

        public VuzerAroved.Object LoadAsset(string name, Type type)
        {
            Loaded.Add(name);
            return new GameObject(name);
        }

        public void Unload(bool unloadAllLoadedObjects) { Unloaded++; }
    }

    // The service on a test object, its saves, bundle folders and a server folder under one
    // temporary folder, and a record of the service's events.
    public abstract class BundleFixture
    {
        protected string root, server;
        protected GameObject host;
        protected ProfileManager profiles;
        protected ResourcesLoader loader;
        protected readonly List<string> events = new List<string>();
        protected AssetBundleSettings settings;

        void OnError(AssetBundleError code, string name, string detail) { events.Add("error " + (int)code + " " + name + " | " + detail); }
        void OnDone() { events.Add("done"); }
        void OnBegin() { events.Add("begin"); }
        void OnEnd() { events.Add("end"); }
        void OnLoadEnd() { events.Add("loaded"); }

        [SetUp]
        public void StartService()
        {
            root = Path.Combine(Path.GetTempPath(), "derud-bundles-" + Guid.NewGuid().ToString("N"));
            server = Path.Combine(root, "server");
            System.IO.Directory.CreateDirectory(Path.Combine(server, "game", "ios"));
            TestStorage.Free = long.MaxValue;
            InternalWebClient.s_Timeout = 30;
            FakeBundle.Reset();
            host = Engine.CreateGameObject("bundle service");
            profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
            profiles.SetFolders(Path.Combine(root, "data"));
            loader = (ResourcesLoader)Engine.AddScriptComponent(host, typeof(ResourcesLoader));
            loader.m_BundleOpener = (bytes, url) => { FakeBundle.Opened++; return new FakeBundle(); };
            loader.m_BundleFolder = Path.Combine(root, "data", "Bundles");
            loader.m_TempFolder = Path.Combine(root, "data", "BundlesDownload");
            settings = VuzerAroved.ScriptableObject.CreateInstance<AssetBundleSettings>();
            settings.m_ServerUrl = "file://" + server + "/game/ios/";
            settings.m_Version = 3;
            loader.m_Settings = settings;
            ResourcesLoader.OnAssetBundleError += OnError;
            ResourcesLoader.OnCheckForUpdatesDone += OnDone;
            ResourcesLoader.OnBundleUpdateBegin += OnBegin;
            ResourcesLoader.OnBundleUpdateEnd += OnEnd;
            ResourcesLoader.OnBundleLoadEnd += OnLoadEnd;
            events.Clear();
        }

        [TearDown]
        public void StopService()
        {
            ResourcesLoader.OnAssetBundleError -= OnError;
            ResourcesLoader.OnCheckForUpdatesDone -= OnDone;
            ResourcesLoader.OnBundleUpdateBegin -= OnBegin;
            ResourcesLoader.OnBundleUpdateEnd -= OnEnd;
            ResourcesLoader.OnBundleLoadEnd -= OnLoadEnd;
            Engine.DestroyImmediate(host.GetInstanceID());
            Engine.RunScriptFrames(1, 0.1f);
            if (System.IO.Directory.Exists(root))
                System.IO.Directory.Delete(root, true);
        }

        // Steps frames (and lets the web client's thread work) until the condition holds.
        protected void RunUntil(Func<bool> condition, string what)
        {
            for (int i = 0; !condition(); ++i)
            {
                Assert.Less(i, 20000, "never happened: " + what + " (events: " + string.Join(", ", events) + ")");
                Engine.RunScriptFrames(1, 0.1f);
                if (!condition())
                    Thread.Sleep(1);
            }
        }

        // Starts something and runs frames until it raised the event once more (its first step
        // may raise it at once).
        protected void RunUntilEvent(string name, Action start)
        {
            int before = events.Count(e => e == name);
            start();
            RunUntil(() => events.Count(e => e == name) > before, name);
        }

        protected string[] Errors { get { return events.Where(e => e.StartsWith("error ")).ToArray(); } }

        protected static RData Reference(string name, string guid)
        {
            RData rdata = new RData("Bundled", name, typeof(GameObject));
            rdata.RDataGUID = guid;
            return rdata;
        }

        protected static byte[] Bytes(string text) { return Encoding.UTF8.GetBytes(text); }

        // An entry whose main file (and scene bundle) hold the given texts.
        protected static BundleInfos Entry(string name, int version, string content, string sceneContent, params RData[] references)
        {
            byte[] main = content == null ? new byte[0] : Bytes(content);
            byte[] scene = sceneContent == null ? new byte[0] : Bytes(sceneContent);
            return new BundleInfos(name, version, main.Length, content == null ? string.Empty : MD5Hash.GetHash(main), sceneContent != null, scene.Length,
                                   sceneContent == null ? string.Empty : MD5Hash.GetHash(scene), references.Select(r => new BundleData(r)).ToList());
        }

        // Lays out the server folder: the configuration and every file of its entries.
        protected void Publish(AssetBundleData configuration, Dictionary<string, string> contents)
        {
            configuration.ComputeSize();
            using (MemoryStream stream = new MemoryStream())
            {
                BinaryWriter writer = new BinaryWriter(stream);
                VadaSerializerClass<AssetBundleData>.Write(writer, configuration);
                writer.Flush();
                System.IO.File.WriteAllBytes(Path.Combine(server, "game", "ios", ResourcesLoaderTexts.DefaultConfigFileName), stream.ToArray());
            }
            foreach (BundleInfos entry in configuration.m_BundleInfos)
            {
                string content;
                if (contents.TryGetValue(entry.m_Name, out content))
                    WriteFile(Path.Combine(server, "game", "bundles", entry.m_Version.ToString(), entry.m_Name), content);
                if (entry.m_HasSceneBundle && contents.TryGetValue(entry.SceneBundleName, out content))
                    WriteFile(Path.Combine(server, "game", "ios", "bundles", entry.m_Version.ToString(), entry.SceneBundleName), content);
            }
        }

        protected static void WriteFile(string path, string content)
        {
            System.IO.Directory.CreateDirectory(Path.GetDirectoryName(path));
            System.IO.File.WriteAllText(path, content);
        }

        protected static AssetBundleData Configuration(int version, params BundleInfos[] entries)
        {
            return new AssetBundleData { m_Version = version, m_BundleInfos = entries.ToList() };
        }

        protected void LoadConfigAndCheck()
        {
            loader.LoadConfig();
            RunUntilEvent("done", () => loader.CheckForUpdates());
        }

        protected void Update()
        {
            RunUntilEvent("end", () => Assert.IsNotNull(loader.UpdateAllBundle()));
        }
    }

    // A loopback HTTP server for the failure cases: "/404/..." answers 404, "/cut/..." announces
    // 1000 bytes and sends 10, "/stall/..." reads the request and answers nothing until it is
    // stopped. Given a folder, it serves the files under it by path (any other path answers 404).
    // Bounded: it serves until Dispose, each connection on its own short-lived thread.
    public sealed class LoopbackServer : IDisposable
    {
        readonly TcpListener m_Listener = new TcpListener(IPAddress.Loopback, 0);
        readonly Thread m_Thread;
        readonly ManualResetEvent m_Stop = new ManualResetEvent(false);
        readonly string m_Folder;
        public int Requests;
        // The header lines of every request, in arrival order (the answering threads add them).
        readonly List<string> m_HeaderLines = new List<string>();

        public string[] HeaderLines { get { lock (m_HeaderLines) return m_HeaderLines.ToArray(); } }

        public LoopbackServer(string folder = null)
        {
            m_Folder = folder == null ? null : Path.GetFullPath(folder);
            m_Listener.Start();
            m_Thread = new Thread(Serve) { IsBackground = true };
            m_Thread.Start();
        }

        public string Address { get { return "http://127.0.0.1:" + ((IPEndPoint)m_Listener.LocalEndpoint).Port; } }

        void Serve()
        {
            while (true)
            {
                TcpClient client;
                try
                {
                    client = m_Listener.AcceptTcpClient();
                }
                catch (Exception)
                {
                    return;
                }
                Interlocked.Increment(ref Requests);
                new Thread(() => Answer(client)) { IsBackground = true }.Start();
            }
        }

        void Answer(TcpClient client)
        {
            using (client)
            {
                try
                {
                    NetworkStream stream = client.GetStream();
                    StreamReader reader = new StreamReader(stream, Encoding.ASCII);
                    string requestLine = reader.ReadLine() ?? string.Empty;
                    for (string line = reader.ReadLine(); !string.IsNullOrEmpty(line); line = reader.ReadLine())
                        lock (m_HeaderLines)
                            m_HeaderLines.Add(line);
                    string path = requestLine.Split(' ').Length > 1 ? requestLine.Split(' ')[1] : "/";
                    if (path.StartsWith("/stall/"))
                    {
                        m_Stop.WaitOne(TimeSpan.FromSeconds(30));
                        return;
                    }
                    string file = m_Folder == null ? null : Path.GetFullPath(Path.Combine(m_Folder, Uri.UnescapeDataString(path).TrimStart('/')));
                    if (file != null && file.StartsWith(m_Folder + Path.DirectorySeparatorChar, StringComparison.Ordinal) && System.IO.File.Exists(file))
                    {
                        byte[] body = System.IO.File.ReadAllBytes(file);
                        byte[] ok = Encoding.ASCII.GetBytes("HTTP/1.1 200 OK\r\nContent-Length: " + body.Length + "\r\nConnection: close\r\n\r\n");
                        stream.Write(ok, 0, ok.Length);
                        stream.Write(body, 0, body.Length);
                        stream.Flush();
                        return;
                    }
                    byte[] head = path.StartsWith("/cut/")
                        ? Encoding.ASCII.GetBytes("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n0123456789")
                        : Encoding.ASCII.GetBytes("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    stream.Write(head, 0, head.Length);
                    stream.Flush();
                }
                catch (Exception)
                {
                }
            }
        }

        public void Dispose()
        {
            m_Stop.Set();
            m_Listener.Stop();
            m_Thread.Join(TimeSpan.FromSeconds(5));
        }
    }
}
