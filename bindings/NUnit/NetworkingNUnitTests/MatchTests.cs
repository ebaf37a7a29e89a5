using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Networking;
using VuzerAroved.Networking.Match;
using VuzerAroved.Networking.Types;

namespace DerudTests.Networking
{
    // The matchmaking client: the forms each operation posts, and how replies become response
    // records (the service itself is a stand-in: memory downloads answer the posts).
    [TestFixture]
    public class MatchTests
    {
        static T Parse<T>(string error, string text) where T : Response, new()
        {
            MethodInfo m = typeof(NetworkMatch).GetMethod("ParseReply", BindingFlags.NonPublic | BindingFlags.Static).MakeGenericMethod(typeof(T));
            return (T)m.Invoke(null, new object[] { error, text });
        }

        static string FormText(object request)
        {
            MethodInfo m = typeof(NetworkMatch).GetMethod("BuildForm", BindingFlags.NonPublic | BindingFlags.Static, null, new[] { request.GetType() }, null);
            return Encoding.ASCII.GetString(((WWWForm)m.Invoke(null, new[] { request })).data);
        }

        // The field names of a URL-encoded form, in order.
        static string Names(string form)
        {
            var names = new List<string>();
            foreach (string pair in form.Split('&'))
                names.Add(pair.Split('=')[0]);
            return string.Join(",", names.ToArray());
        }

        static int ErrorsLogged(Action action)
        {
            Engine.BeginLogCapture();
            try
            {
                action();
                int errors = 0;
                for (int i = 0; i < Engine.LogEntryCount(); ++i)
                    errors += Engine.LogEntryType(i) == (int)LogType.Log ? 0 : 1;
                return errors;
            }
            finally
            {
                Engine.EndLogCapture();
            }
        }

        [Test]
        public void FormFieldsPerOperation()
        {
            const string common = "projectId,sourceId,appId,accessTokenString,domain";
            var create = new CreateMatchRequest { name = "room", size = 4, advertise = true, password = "" };
            StringAssert.EndsWith("name=room&size=4&advertise=True&password=", FormText(create));
            Assert.AreEqual(common + ",name,size,advertise,password", Names(FormText(create)));
            var join = new JoinMatchRequest { networkId = (NetworkID)77, password = "pw" };
            StringAssert.EndsWith("networkId=77&password=pw", FormText(join));
            StringAssert.Contains("accessTokenString=0&", FormText(join));
            Assert.AreEqual(common + ",networkId", Names(FormText(new DestroyMatchRequest { networkId = (NetworkID)5 })));
            Assert.AreEqual(common + ",networkId,nodeId", Names(FormText(new DropConnectionRequest { networkId = (NetworkID)5, nodeId = (NodeID)3 })));
            var list = new ListMatchRequest { pageNum = 3, pageSize = 20, nameFilter = "x" };
            Assert.AreEqual("projectId,sourceId,appId,includePasswordMatches,accessTokenString,domain,pageSize,pageNum,nameFilter",
                            Names(FormText(list)));
            StringAssert.EndsWith("pageSize=20&pageNum=3&nameFilter=x", FormText(list));
            // Destroy and drop carry the network's stored token (an empty one when none is stored).
            var token = new byte[64];
            token[0] = 9;
            Utility.SetAccessTokenForNetwork((NetworkID)4242, new NetworkAccessToken(token));
            StringAssert.Contains("accessTokenString=" + WWW.EscapeURL(new NetworkAccessToken(token).GetByteString()),
                FormText(new DestroyMatchRequest { networkId = (NetworkID)4242 }));
        }

        // A request prints its default text, source, application and domain, and leaves its project out.
        [Test]
        public void RequestsPrintTheirIdentifiers()
        {
            var plain = new Request { sourceId = (SourceID)0x1A, appId = (AppID)0x2B, projectId = "proj", domain = 3 };
            Assert.AreEqual("[" + typeof(Request).FullName + "]-SourceID:0x1A,AppID:0x2B,domain:3", plain.ToString());
            var join = new JoinMatchRequest { sourceId = (SourceID)1, appId = (AppID)2, projectId = "proj", networkId = (NetworkID)0x10, password = "" };
            Assert.AreEqual("[[" + typeof(JoinMatchRequest).FullName + "]-SourceID:0x1,AppID:0x2,domain:0]-networkId:0x10,password:NO",
                            join.ToString());
        }

        [Test]
        public void RepliesBecomeResponses()
        {
            JoinMatchResponse failed = null;
            Assert.AreEqual(1, ErrorsLogged(() => failed = Parse<JoinMatchResponse>(null, "{\"success\":false,\"extendedInfo\":\"full\"}")));
            Assert.IsFalse(failed.success);
            Assert.AreEqual("full", failed.extendedInfo);
            Assert.IsNull(failed.address);
            Assert.AreEqual(0, failed.port);

            foreach (string text in new[] { "[1,2]", "plain text", "{\"success\":tru", "" })
            {
                CreateMatchResponse none = null;
                Assert.AreEqual(1, ErrorsLogged(() => none = Parse<CreateMatchResponse>(null, text)), text);
                Assert.IsFalse(none.success);
                Assert.IsNull(none.extendedInfo);
            }
            BasicResponse transport = null;
            Assert.AreEqual(2, ErrorsLogged(() => transport = Parse<BasicResponse>("Couldn't connect", "")));
            Assert.IsFalse(transport.success);

            const string join = "{\"success\":true,\"extendedInfo\":\"\",\"address\":\"10.0.0.5\",\"port\":8888," +
                                "\"networkId\":18446744073709551614,\"accessTokenString\":\"AAAA\",\"nodeId\":3}";
            JoinMatchResponse partial = null;
            Assert.AreEqual(1, ErrorsLogged(() => partial = Parse<JoinMatchResponse>(null, join)));
            Assert.IsTrue(partial.success);
            Assert.AreEqual("10.0.0.5", partial.address);
            Assert.AreEqual(8888, partial.port);
            Assert.AreEqual((NetworkID)18446744073709551614UL, partial.networkId);
            Assert.AreEqual((NodeID)3, partial.nodeId);
            Assert.IsFalse(partial.usingRelay); // the missing key

            JoinMatchResponse whole = Parse<JoinMatchResponse>(null, join.TrimEnd('}') + ",\"usingRelay\":true}");
            Assert.IsTrue(whole.usingRelay);
            var info = new MatchInfo(whole);
            Assert.AreEqual(8888, info.port);
            Assert.Throws<NullReferenceException>(() => new MatchInfo((JoinMatchResponse)null));
        }

        // A created and a joined match answer with the same endpoint: both read it in the same
        // key order, print it the same way and give the same connection data.
        [Test]
        public void CreatedAndJoinedRepliesReadAndPrintTheEndpointAlike()
        {
            const string text = "{\"success\":true,\"extendedInfo\":\"\",\"address\":\"10.0.0.5\",\"port\":8888," +
                                "\"networkId\":18446744073709551614,\"accessTokenString\":\"AAAA\",\"nodeId\":3,\"usingRelay\":true}";
            const string endpoint = "-address:10.0.0.5,port:8888,networkId:0xFFFFFFFFFFFFFFFE,nodeId:0x3,usingRelay:True";
            CreateMatchResponse created = Parse<CreateMatchResponse>(null, text);
            JoinMatchResponse joined = Parse<JoinMatchResponse>(null, text);
            Assert.AreEqual("[[" + typeof(CreateMatchResponse).FullName + "]-success:True-extendedInfo:]" + endpoint, created.ToString());
            Assert.AreEqual("[[" + typeof(JoinMatchResponse).FullName + "]-success:True-extendedInfo:]" + endpoint, joined.ToString());
            Assert.AreEqual("AAAA", created.accessTokenString);

            var fromCreated = new MatchInfo(created);
            var fromJoined = new MatchInfo(joined);
            Assert.AreEqual(fromJoined.ToString(), fromCreated.ToString());
            Assert.AreEqual("FFFFFFFFFFFFFFFE @ 10.0.0.5:8888 [3,True]", fromCreated.ToString());
            Assert.AreEqual(fromJoined.accessToken.GetByteString(), fromCreated.accessToken.GetByteString());
            Assert.Throws<NullReferenceException>(() => new MatchInfo((CreateMatchResponse)null));

            // Without the port, the first key missing after the address is the one reported.
            string noPort = text.Replace("\"port\":8888,", "");
            CreateMatchResponse partial = null;
            Assert.AreEqual(1, ErrorsLogged(() => partial = Parse<CreateMatchResponse>(null, noPort)));
            Assert.AreEqual("10.0.0.5", partial.address);
            Assert.AreEqual(0, partial.port);
            Assert.IsNull(partial.accessTokenString);
        }

        [Test]
        public void ListedMatchesKeepTheirUnreadFieldsAtDefaults()
        {
            const string text = "{\"success\":true,\"extendedInfo\":\"\",\"matches\":[{\"networkId\":9,\"name\":\"a\",\"averageEloScore\":50," +
                                "\"maxSize\":4,\"currentSize\":2,\"isPrivate\":false,\"hostNodeId\":7,\"matchAttributes\":{\"k\":1}," +
                                "\"directConnectInfos\":[{\"nodeId\":2,\"publicAddress\":\"p\",\"privateAddress\":\"q\"}]}]}";
            ListMatchResponse list = Parse<ListMatchResponse>(null, text);
            Assert.IsTrue(list.success);
            Assert.AreEqual(1, list.matches.Count);
            MatchDesc match = list.matches[0];
            Assert.AreEqual((NetworkID)9, match.networkId);
            Assert.AreEqual(4, match.maxSize);
            Assert.AreEqual(0, match.averageEloScore);
            Assert.IsNull(match.matchAttributes);
            Assert.AreEqual((NodeID)0, match.hostNodeId);
            Assert.AreEqual("q", match.directConnectInfos[0].privateAddress);
        }

        static bool TryJson(string text, out object value)
        {
            Type reader = typeof(NetworkMatch).Assembly.GetType("VuzerAroved.Networking.Match.MatchJson");
            object[] args = { text, null };
            bool ok = (bool)reader.GetMethod("TryDeserialize", BindingFlags.Public | BindingFlags.Static).Invoke(null, args);
            value = args[1];
            return ok;
        }

        [Test]
        public void JsonReaderTypesAndRefusals()
        {
            object value;
            Assert.IsTrue(TryJson(" {\"a\": [1, -2.5, \"t\\u0041\", true, null], \"b\": {}} ", out value));
            var obj = (Dictionary<string, object>)value;
            var list = (List<object>)obj["a"];
            Assert.AreEqual(1L, list[0]);
            Assert.AreEqual(-2.5, list[1]);
            Assert.AreEqual("tA", list[2]);
            Assert.AreEqual(true, list[3]);
            Assert.IsNull(list[4]);
            Assert.AreEqual(0, ((Dictionary<string, object>)obj["b"]).Count);
            Assert.IsTrue(TryJson("18446744073709551615", out value));
            Assert.AreEqual(ulong.MaxValue, value); // identifiers stay exact
            foreach (string bad in new[] { null, "", "{", "{\"a\" 1}", "[1,]", "\"open", "1 2", "{\"a\":tru}", new string('[', 100) + new string(']', 100) })
                Assert.IsFalse(TryJson(bad, out value), bad ?? "null");
        }

        [Test]
        public void RequestValidity()
        {
            var valid = new CreateMatchRequest { appId = (AppID)1, sourceId = (SourceID)2, size = 2 };
            Assert.IsTrue(valid.IsValid());
            valid.size = 1;
            Assert.IsFalse(valid.IsValid());
            valid.size = 2;
            valid.matchAttributes = new Dictionary<string, long>();
            for (int i = 0; i < 11; ++i)
                valid.matchAttributes["a" + i] = i;
            Assert.IsFalse(valid.IsValid());
            Assert.IsFalse(new CreateMatchRequest { appId = AppID.Invalid, sourceId = (SourceID)2, size = 2 }.IsValid());
            Assert.IsFalse(new CreateMatchRequest { appId = (AppID)1, sourceId = SourceID.Invalid, size = 2 }.IsValid());
            Assert.IsFalse(new DropConnectionRequest { appId = (AppID)1, sourceId = (SourceID)2, networkId = (NetworkID)3 }.IsValid());
            Assert.IsTrue(new DropConnectionRequest { appId = (AppID)1, sourceId = (SourceID)2, networkId = (NetworkID)3, nodeId = (NodeID)1 }.IsValid());
        }

        // The real road: the coroutine on the component, a WWW post to a stand-in service on the
        // loopback HTTP server, the callback. Frames run until the callback came (bounded).
        [Test]
        public void OperationsOverTheLoopbackService()
        {
            int server = Engine.StartHttpServer(false);
            var go = new GameObject("matchmaking");
            try
            {
                Engine.ServeHttp(server, "/match/join", 200, "Content-Type: application/json", Encoding.UTF8.GetBytes(
                    "{\"success\":true,\"extendedInfo\":\"\",\"address\":\"127.0.0.1\",\"port\":7777,\"networkId\":5,\"accessTokenString\":\"\",\"nodeId\":2,\"usingRelay\":false}"));
                var match = (NetworkMatch)Engine.AddScriptComponent(go, typeof(NetworkMatch));
                match.baseUri = new Uri(Engine.HttpServerBaseUrl(server));
                JoinMatchResponse joined = null;
                ListMatchResponse listed = null;
                match.JoinMatch((NetworkID)5, "", r => joined = r);
                match.ListMatches(3, 20, "", r => listed = r); // not served: 404
                for (int i = 0; i < 100000 && (joined == null || listed == null); ++i)
                {
                    Engine.RunScriptFrames(1, 0.016f);
                    System.Threading.Thread.Sleep(0);
                }
                Assert.IsNotNull(joined);
                Assert.IsTrue(joined.success);
                Assert.AreEqual(7777, joined.port);
                Assert.AreEqual((NetworkID)5, new MatchInfo(joined).networkId);
                Assert.IsNotNull(listed);
                Assert.IsFalse(listed.success); // the transport error leaves the defaults
                Assert.AreEqual(1, Engine.HttpRequestCount(server, "/match/join"));
                Assert.AreEqual(1, Engine.HttpRequestCount(server, "/match/list"));
            }
            finally
            {
                Engine.StopHttpServer(server);
                VuzerAroved.Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void PostsItsFormAndCallsBack()
        {
            var go = new GameObject("match");
            var match = go.AddComponent<NetworkMatch>();
            Assert.AreEqual(NetworkMatch.kDefaultBaseUri + "/", match.baseUri.ToString());
            match.baseUri = new Uri("http://match.test");
            Engine.UseMemoryDownloads(true);
            try
            {
                Engine.ServeDownload("http://match.test/match/join", Encoding.UTF8.GetBytes(
                    "{\"success\":true,\"extendedInfo\":\"\",\"address\":\"a\",\"port\":1,\"networkId\":2,\"accessTokenString\":\"\",\"nodeId\":3,\"usingRelay\":true}"));
                JoinMatchResponse got = null;
                byte[] form = Encoding.ASCII.GetBytes(FormText(new JoinMatchRequest { networkId = (NetworkID)2, password = "" }));
                var headers = new Dictionary<string, string>();
                headers["Accept"] = "application/json";
                using (var client = new WWW("http://match.test/match/join", form, headers))
                {
                    MethodInfo process = typeof(NetworkMatch).GetMethod("ProcessMatchResponse", BindingFlags.NonPublic | BindingFlags.Instance)
                        .MakeGenericMethod(typeof(JoinMatchResponse));
                    var steps = (IEnumerator)process.Invoke(match, new object[] { client, (ResponseDelegate<JoinMatchResponse>)(r => got = r) });
                    Assert.IsTrue(steps.MoveNext()); // waits for the download
                    Assert.AreSame(client, steps.Current);
                    Assert.IsFalse(steps.MoveNext());
                }
                Assert.IsNotNull(got);
                Assert.IsTrue(got.usingRelay);
                Assert.AreEqual((NodeID)3, got.nodeId);
                StringAssert.Contains("Accept: application/json", Engine.LastDownloadHeaders());
                Assert.AreEqual((long)form.Length, Engine.LastDownloadPostLength());
            }
            finally
            {
                Engine.UseMemoryDownloads(false);
                VuzerAroved.Object.DestroyImmediate(go);
            }
        }
    }
}
