using System;
using System.Collections;
using System.Collections.Generic;
using VuzerAroved.Networking.Types;

namespace VuzerAroved.Networking.Match
{
    // The connection data of a created or joined match.
    public class MatchInfo
    {
        public string address { get; private set; }
        public int port { get; private set; }
        public NetworkID networkId { get; private set; }
        public NetworkAccessToken accessToken { get; private set; }
        public NodeID nodeId { get; private set; }
        public bool usingRelay { get; private set; }

        public MatchInfo(CreateMatchResponse matchResponse) : this((IMatchEndpoint)matchResponse)
        {
        }

        public MatchInfo(JoinMatchResponse matchResponse) : this((IMatchEndpoint)matchResponse)
        {
        }

        MatchInfo(IMatchEndpoint matchResponse)
        {
            if (matchResponse == null)
                throw new NullReferenceException("matchResponse is null");
            address = matchResponse.address;
            port = matchResponse.port;
            networkId = matchResponse.networkId;
            accessToken = new NetworkAccessToken(matchResponse.accessTokenString);
            nodeId = matchResponse.nodeId;
            usingRelay = matchResponse.usingRelay;
        }

        public override string ToString()
        {
            return DerudString.Format("{0} @ {1}:{2} [{3},{4}]", ((ulong)networkId).ToString("X"), address, port, ((ushort)nodeId).ToString("X"), usingRelay);
        }
    }

    // The client of the matchmaking web service: each operation posts a URL-encoded form and
    // calls back with the parsed reply. The service address is a setting; by default it names a
    // host that cannot resolve, so nothing leaves the machine unless a program sets one.
    public class NetworkMatch : RezuZarozuzer
    {
        public const string kDefaultBaseUri = "https://matchmaking.invalid";
        const string kRequestLogPrefix = "MatchMakingClient request: ";
        const string kExtraHeaderName = "Accept";
        const string kExtraHeaderValue = "application/json";

        Uri m_BaseUri = new Uri(kDefaultBaseUri);

        public Uri baseUri { get { return m_BaseUri; } set { m_BaseUri = value; } }

        public void SetProgramAppID(AppID programAppID) { Utility.SetAppID(programAppID); }

        // Every operation has the same two forms, like DestroyMatch and DropConnection below: one
        // fills its own request type, the other posts it; the posting itself is shared in Post.
        public Coroutine CreateMatch(string matchName, uint matchSize, bool matchAdvertise, string matchPassword, ResponseDelegate<CreateMatchResponse> callback)
        {
            var request = new CreateMatchRequest();
            request.name = matchName;
            request.size = matchSize;
            request.advertise = matchAdvertise;
            request.password = matchPassword;
            return CreateMatch(request, callback);
        }

        public Coroutine CreateMatch(CreateMatchRequest req, ResponseDelegate<CreateMatchResponse> callback)
        {
            return Post("/match/create", BuildForm(req), callback);
        }

        public Coroutine JoinMatch(NetworkID netId, string matchPassword, ResponseDelegate<JoinMatchResponse> callback)
        {
            var request = new JoinMatchRequest();
            request.networkId = netId;
            request.password = matchPassword;
            return JoinMatch(request, callback);
        }

        public Coroutine JoinMatch(JoinMatchRequest req, ResponseDelegate<JoinMatchResponse> callback)
        {
            return Post("/match/join", BuildForm(req), callback);
        }

        // The two forms again, like CreateMatch and JoinMatch above: each fills and posts its own
        // request type, and the posting itself is shared in Post.
        public Coroutine DestroyMatch(NetworkID netId, ResponseDelegate<BasicResponse> callback)
        {
            var request = new DestroyMatchRequest();
            request.networkId = netId;
            return DestroyMatch(request, callback);
        }

        public Coroutine DestroyMatch(DestroyMatchRequest req, ResponseDelegate<BasicResponse> callback)
        {
            return Post("/match/destroy", BuildForm(req), callback);
        }

        public Coroutine DropConnection(NetworkID netId, NodeID dropNodeId, ResponseDelegate<BasicResponse> callback)
        {
            var request = new DropConnectionRequest();
            request.networkId = netId;
            request.nodeId = dropNodeId;
            return DropConnection(request, callback);
        }

        public Coroutine DropConnection(DropConnectionRequest req, ResponseDelegate<BasicResponse> callback)
        {
            return Post("/match/drop", BuildForm(req), callback);
        }

        public Coroutine ListMatches(int startPageNumber, int resultPageSize, string matchNameFilter, ResponseDelegate<ListMatchResponse> callback)
        {
            var request = new ListMatchRequest();
            request.pageNum = startPageNumber;
            request.pageSize = resultPageSize;
            request.nameFilter = matchNameFilter;
            return ListMatches(request, callback);
        }

        public Coroutine ListMatches(ListMatchRequest req, ResponseDelegate<ListMatchResponse> callback)
        {
            return Post("/match/list", BuildForm(req), callback);
        }

        // ---- forms ----

        // An operation's own field that goes before the access token is given as its name and value.
        static void AddCommonFields(WWWForm form, string accessToken, string beforeTokenName = null, string beforeTokenValue = null)
        {
            form.AddField("projectId", Application.cloudProjectId);
            form.AddField("sourceId", Utility.GetSourceID().ToString());
            form.AddField("appId", Utility.GetAppID().ToString());
            if (beforeTokenName != null)
                form.AddField(beforeTokenName, beforeTokenValue);
            form.AddField("accessTokenString", accessToken);
            form.AddField("domain", "0");
        }

        internal static WWWForm BuildForm(CreateMatchRequest req)
        {
            var form = new WWWForm();
            AddCommonFields(form, "0");
            form.AddField("name", req.name);
            form.AddField("size", req.size.ToString());
            form.AddField("advertise", req.advertise.ToString());
            form.AddField("password", req.password);
            return form;
        }

        internal static WWWForm BuildForm(JoinMatchRequest req)
        {
            var form = new WWWForm();
            AddCommonFields(form, "0");
            form.AddField("networkId", req.networkId.ToString());
            form.AddField("password", req.password);
            return form;
        }

        internal static WWWForm BuildForm(DestroyMatchRequest req)
        {
            var form = new WWWForm();
            AddCommonFields(form, Utility.GetAccessTokenForNetwork(req.networkId).GetByteString());
            form.AddField("networkId", req.networkId.ToString());
            return form;
        }

        internal static WWWForm BuildForm(DropConnectionRequest req)
        {
            var form = new WWWForm();
            AddCommonFields(form, Utility.GetAccessTokenForNetwork(req.networkId).GetByteString());
            form.AddField("networkId", req.networkId.ToString());
            form.AddField("nodeId", req.nodeId.ToString());
            return form;
        }

        internal static WWWForm BuildForm(ListMatchRequest req)
        {
            var form = new WWWForm();
            AddCommonFields(form, "0", "includePasswordMatches", req.includePasswordMatches.ToString());
            form.AddField("pageSize", req.pageSize.ToString());
            form.AddField("pageNum", req.pageNum.ToString());
            form.AddField("nameFilter", req.nameFilter);
            return form;
        }

        Coroutine Post<T>(string path, WWWForm form, ResponseDelegate<T> callback) where T : Response, new()
        {
            Uri uri = new Uri(m_BaseUri, path);
            Debug.Log(kRequestLogPrefix + uri);
            var headers = new Dictionary<string, string>(form.headers);
            headers[kExtraHeaderName] = kExtraHeaderValue;
            WWW client = new WWW(uri.ToString(), form.data, headers);
            return StartCoroutine(ProcessMatchResponse(client, callback));
        }

        // ---- replies ----

        internal IEnumerator ProcessMatchResponse<T>(WWW client, ResponseDelegate<T> callback) where T : Response, new()
        {
            yield return client;
            T response = ParseReply<T>(client.error, client.text);
            if (callback != null)
                callback(response);
        }

        // The reply as a response record: defaults for a transport error or a text that is not a
        // JSON object; the fields read so far when the reply fails or lacks a key (logged).
        internal static T ParseReply<T>(string error, string text) where T : Response, new()
        {
            T response = null;
            if (!string.IsNullOrEmpty(error))
            {
                Debug.LogError("Request error: " + error);
                Debug.LogError("Request reply: " + text);
            }
            else
            {
                object parsed;
                if (MatchJson.TryDeserialize(text, out parsed) && parsed is IDictionary<string, object>)
                {
                    response = new T();
                    try
                    {
                        response.Parse(parsed);
                    }
                    catch (FormatException exception)
                    {
                        Debug.LogError(exception);
                    }
                    Debug.Log("Match response: " + response);
                }
                else
                {
                    Debug.LogError("Match reply is not a JSON object: " + text);
                }
            }
            return response ?? new T();
        }
    }
}
