using System;
using System.Collections.Generic;
using VuzerAroved.Networking.Types;

namespace VuzerAroved.Networking.Match
{
    public delegate void ResponseDelegate<T>(T response);

    // ---- requests ----

    public class Request
    {
        public int version { get; set; }
        public SourceID sourceId { get; set; }
        public string projectId { get; set; }
        public AppID appId { get; set; }
        public string accessTokenString { get; set; }
        public int domain { get; set; }

        public Request() { version = 2; }

        public virtual bool IsValid() { return appId != AppID.Invalid && sourceId != SourceID.Invalid; }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-SourceID:0x{1},AppID:0x{2},domain:{3}", base.ToString(),
                ((ulong)sourceId).ToString("X"), ((ulong)appId).ToString("X"), domain);
        }
    }

    public class CreateMatchRequest : Request
    {
        public string name { get; set; }
        public uint size { get; set; }
        public string publicAddress { get; set; }
        public string privateAddress { get; set; }
        public int eloScore { get; set; }
        public bool advertise { get; set; }
        public string password { get; set; }
        public Dictionary<string, long> matchAttributes { get; set; }

        public override bool IsValid()
        {
            return base.IsValid() && size >= 2 && (matchAttributes == null || matchAttributes.Count <= 10);
        }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-name:{1},size:{2},advertise:{3},password:{4},matchAttributes.Count:{5}", base.ToString(),
                name, size, advertise, string.IsNullOrEmpty(password) ? "NO" : "YES", matchAttributes == null ? 0 : matchAttributes.Count);
        }
    }

    public class CreateDedicatedMatchRequest : Request
    {
        public string name { get; set; }
        public uint size { get; set; }
        public bool advertise { get; set; }
        public string password { get; set; }
        public string publicAddress { get; set; }
        public string privateAddress { get; set; }
        public int eloScore { get; set; }
        public Dictionary<string, long> matchAttributes { get; set; }

        public override bool IsValid() { return matchAttributes == null || matchAttributes.Count <= 10; }
    }

    public class JoinMatchRequest : Request
    {
        public NetworkID networkId { get; set; }
        public string publicAddress { get; set; }
        public string privateAddress { get; set; }
        public int eloScore { get; set; }
        public string password { get; set; }

        public override bool IsValid() { return base.IsValid() && networkId != NetworkID.Invalid; }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-networkId:0x{1},password:{2}", base.ToString(), ((ulong)networkId).ToString("X"),
                string.IsNullOrEmpty(password) ? "NO" : "YES");
        }
    }

    public class DestroyMatchRequest : Request
    {
        public NetworkID networkId { get; set; }

        public override bool IsValid() { return base.IsValid() && networkId != NetworkID.Invalid; }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-networkId:0x{1}", base.ToString(), ((ulong)networkId).ToString("X"));
        }
    }

    public class StopDedicatedMatchRequest : Request
    {
        public NetworkID networkId { get; set; }
    }

    public class DropConnectionRequest : Request
    {
        public NetworkID networkId { get; set; }
        public NodeID nodeId { get; set; }

        public override bool IsValid()
        {
            return base.IsValid() && networkId != NetworkID.Invalid && nodeId != NodeID.Invalid;
        }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-networkId:0x{1},nodeId:0x{2}", base.ToString(), ((ulong)networkId).ToString("X"),
                ((ushort)nodeId).ToString("X"));
        }
    }

    public class ListMatchRequest : Request
    {
        public int pageSize { get; set; }
        public int pageNum { get; set; }
        public string nameFilter { get; set; }
        public bool includePasswordMatches { get; set; }
        public int eloScore { get; set; }
        public Dictionary<string, long> matchAttributeFilterLessThan { get; set; }
        public Dictionary<string, long> matchAttributeFilterEqualTo { get; set; }
        public Dictionary<string, long> matchAttributeFilterGreaterThan { get; set; }

        static int Count(Dictionary<string, long> filter) { return filter == null ? 0 : filter.Count; }

        public override bool IsValid()
        {
            int filters = Count(matchAttributeFilterLessThan) + Count(matchAttributeFilterEqualTo) + Count(matchAttributeFilterGreaterThan);
            return base.IsValid() && filters <= 10;
        }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-pageSize:{1},pageNum:{2},nameFilter:{3},matchAttributeFilterLessThan.Count:{4},matchAttributeFilterGreaterThan.Count:{5}",
                base.ToString(), pageSize, pageNum, nameFilter, Count(matchAttributeFilterLessThan), Count(matchAttributeFilterGreaterThan));
        }
    }

    public class CreateOrJoinMatchRequest : Request
    {
    }

    // ---- responses ----

    public abstract class ResponseBase
    {
        const string kMissing = " key is missing in the reply";

        public abstract void Parse(object obj);

        static object Value(string key, IDictionary<string, object> dictJsonObj)
        {
            object value;
            if (dictJsonObj == null || !dictJsonObj.TryGetValue(key, out value))
                throw new FormatException(key + kMissing);
            return value;
        }

        public string ParseJSONString(string name, object obj, IDictionary<string, object> dictJsonObj)
        {
            return Value(name, dictJsonObj) as string;
        }

        public short ParseJSONInt16(string name, object obj, IDictionary<string, object> dictJsonObj) { return Convert.ToInt16(Value(name, dictJsonObj)); }
        public int ParseJSONInt32(string name, object obj, IDictionary<string, object> dictJsonObj) { return Convert.ToInt32(Value(name, dictJsonObj)); }
        public long ParseJSONInt64(string name, object obj, IDictionary<string, object> dictJsonObj) { return Convert.ToInt64(Value(name, dictJsonObj)); }
        public ushort ParseJSONUInt16(string name, object obj, IDictionary<string, object> dictJsonObj) { return Convert.ToUInt16(Value(name, dictJsonObj)); }
        public uint ParseJSONUInt32(string name, object obj, IDictionary<string, object> dictJsonObj) { return Convert.ToUInt32(Value(name, dictJsonObj)); }
        public ulong ParseJSONUInt64(string name, object obj, IDictionary<string, object> dictJsonObj) { return Convert.ToUInt64(Value(name, dictJsonObj)); }
        public bool ParseJSONBool(string name, object obj, IDictionary<string, object> dictJsonObj) { return Convert.ToBoolean(Value(name, dictJsonObj)); }

        public DateTime ParseJSONDateTime(string name, object obj, IDictionary<string, object> dictJsonObj)
        {
            throw new FormatException(name + " DateTime values are not supported");
        }

        static List<object> ListValue(string name, IDictionary<string, object> dictJsonObj)
        {
            List<object> list = Value(name, dictJsonObj) as List<object>;
            if (list == null)
                throw new FormatException(name + kMissing);
            return list;
        }

        public List<string> ParseJSONListOfStrings(string name, object obj, IDictionary<string, object> dictJsonObj)
        {
            var result = new List<string>();
            foreach (object element in ListValue(name, dictJsonObj))
                foreach (object member in ((IDictionary<string, object>)element).Values)
                    result.Add((string)member);
            return result;
        }

        internal List<T> ParseJSONList<T>(string name, object obj, IDictionary<string, object> dictJsonObj) where T : ResponseBase, new()
        {
            var result = new List<T>();
            foreach (object element in ListValue(name, dictJsonObj))
            {
                var item = new T();
                item.Parse((IDictionary<string, object>)element);
                result.Add(item);
            }
            return result;
        }
    }

    public abstract class Response : ResponseBase
    {
        public bool success { get; private set; }
        public string extendedInfo { get; private set; }

        public void SetSuccess()
        {
            success = true;
            extendedInfo = "";
        }

        public void SetFailure(string info)
        {
            success = false;
            extendedInfo = info;
        }

        public override void Parse(object obj)
        {
            IDictionary<string, object> dict = obj as IDictionary<string, object>;
            if (dict == null)
                return;
            success = ParseJSONBool("success", obj, dict);
            extendedInfo = ParseJSONString("extendedInfo", obj, dict);
            if (!success)
                throw new FormatException("The request failed: " + extendedInfo);
        }

        // The reply object as a dictionary; a reply of another shape is a format error.
        protected IDictionary<string, object> Fields(object obj)
        {
            IDictionary<string, object> dict = obj as IDictionary<string, object>;
            if (dict == null)
                throw new FormatException("The reply is not an object: " + obj);
            return dict;
        }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-success:{1}-extendedInfo:{2}", base.ToString(), success, extendedInfo);
        }
    }

    public class BasicResponse : Response
    {
    }

    public class StopDedicatedMatchResponse : Response
    {
    }

    public class CreateMatchResponse : Response, IMatchEndpoint
    {
        // Declared again on JoinMatchResponse: the API gives the two replies no shared base.
        public string address { get; set; }
        public int port { get; set; }
        public NetworkID networkId { get; set; }
        public string accessTokenString { get; set; }
        public NodeID nodeId { get; set; }
        public bool usingRelay { get; set; }

        public override void Parse(object obj)
        {
            base.Parse(obj);
            MatchEndpoint.Parse(this, obj, Fields(obj));
        }

        public override string ToString()
        {
            return MatchEndpoint.Describe(this, base.ToString());
        }
    }

    public class JoinMatchResponse : Response, IMatchEndpoint
    {
        // Declared again on CreateMatchResponse: the API gives the two replies no shared base.
        public string address { get; set; }
        public int port { get; set; }
        public NetworkID networkId { get; set; }
        public string accessTokenString { get; set; }
        public NodeID nodeId { get; set; }
        public bool usingRelay { get; set; }

        public override void Parse(object obj)
        {
            base.Parse(obj);
            MatchEndpoint.Parse(this, obj, Fields(obj));
        }

        public override string ToString()
        {
            return MatchEndpoint.Describe(this, base.ToString());
        }
    }

    // Where a created or a joined match is reached: both replies carry it and are read and
    // printed alike.
    internal interface IMatchEndpoint
    {
        string address { get; set; }
        int port { get; set; }
        NetworkID networkId { get; set; }
        string accessTokenString { get; set; }
        NodeID nodeId { get; set; }
        bool usingRelay { get; set; }
    }

    static class MatchEndpoint
    {
        // In the reply's order, so a reply missing several keys names the same one first.
        internal static void Parse<T>(T reply, object obj, IDictionary<string, object> dict) where T : ResponseBase, IMatchEndpoint
        {
            reply.address = reply.ParseJSONString("address", obj, dict);
            reply.port = reply.ParseJSONInt32("port", obj, dict);
            reply.networkId = (NetworkID)reply.ParseJSONUInt64("networkId", obj, dict);
            reply.accessTokenString = reply.ParseJSONString("accessTokenString", obj, dict);
            reply.nodeId = (NodeID)reply.ParseJSONUInt16("nodeId", obj, dict);
            reply.usingRelay = reply.ParseJSONBool("usingRelay", obj, dict);
        }

        internal static string Describe(IMatchEndpoint endpoint, string replyText)
        {
            return DerudString.Format("[{0}]-address:{1},port:{2},networkId:0x{3},nodeId:0x{4},usingRelay:{5}", replyText, endpoint.address, endpoint.port,
                ((ulong)endpoint.networkId).ToString("X"), ((ushort)endpoint.nodeId).ToString("X"), endpoint.usingRelay);
        }
    }

    public class CreateDedicatedMatchResponse : Response
    {
        public NetworkID networkId { get; set; }
        public NodeID nodeId { get; set; }
        public string address { get; set; }
        public int port { get; set; }
        public string accessTokenString { get; set; }

        public override void Parse(object obj)
        {
            base.Parse(obj);
            IDictionary<string, object> dict = Fields(obj);
            address = ParseJSONString("address", obj, dict);
            port = ParseJSONInt32("port", obj, dict);
            accessTokenString = ParseJSONString("accessTokenString", obj, dict);
            networkId = (NetworkID)ParseJSONUInt64("networkId", obj, dict);
            nodeId = (NodeID)ParseJSONUInt16("nodeId", obj, dict);
        }
    }

    public class MatchDirectConnectInfo : ResponseBase
    {
        public NodeID nodeId { get; set; }
        public string publicAddress { get; set; }
        public string privateAddress { get; set; }

        public override void Parse(object obj)
        {
            IDictionary<string, object> dict = obj as IDictionary<string, object>;
            if (dict == null)
                throw new FormatException("The reply is not an object: " + obj);
            nodeId = (NodeID)ParseJSONUInt16("nodeId", obj, dict);
            publicAddress = ParseJSONString("publicAddress", obj, dict);
            privateAddress = ParseJSONString("privateAddress", obj, dict);
        }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-nodeId:{1},publicAddress:{2},privateAddress:{3}", base.ToString(), ((ushort)nodeId).ToString("X"),
                publicAddress, privateAddress);
        }
    }

    public class MatchDesc : ResponseBase
    {
        public NetworkID networkId { get; set; }
        public string name { get; set; }
        public int averageEloScore { get; set; }
        public int maxSize { get; set; }
        public int currentSize { get; set; }
        public bool isPrivate { get; set; }
        public Dictionary<string, long> matchAttributes { get; set; }
        public NodeID hostNodeId { get; set; }
        public List<MatchDirectConnectInfo> directConnectInfos { get; set; }

        public override void Parse(object obj)
        {
            IDictionary<string, object> dict = obj as IDictionary<string, object>;
            if (dict == null)
                throw new FormatException("The reply is not an object: " + obj);
            networkId = (NetworkID)ParseJSONUInt64("networkId", obj, dict);
            name = ParseJSONString("name", obj, dict);
            maxSize = ParseJSONInt32("maxSize", obj, dict);
            currentSize = ParseJSONInt32("currentSize", obj, dict);
            isPrivate = ParseJSONBool("isPrivate", obj, dict);
            directConnectInfos = ParseJSONList<MatchDirectConnectInfo>("directConnectInfos", obj, dict);
        }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-networkId:0x{1},name:{2},averageEloScore:{3},maxSize:{4},currentSize:{5},isPrivate:{6},matchAttributes.Count:{7},directConnectInfos.Count:{8}",
                base.ToString(), ((ulong)networkId).ToString("X"), name, averageEloScore, maxSize, currentSize, isPrivate,
                matchAttributes == null ? 0 : matchAttributes.Count, directConnectInfos == null ? 0 : directConnectInfos.Count);
        }
    }

    public class ListMatchResponse : Response
    {
        public List<MatchDesc> matches { get; set; }

        public ListMatchResponse() { matches = new List<MatchDesc>(); }
        public ListMatchResponse(List<MatchDesc> otherMatches) { matches = otherMatches; }

        public override void Parse(object obj)
        {
            base.Parse(obj);
            IDictionary<string, object> dict = Fields(obj);
            matches = ParseJSONList<MatchDesc>("matches", obj, dict);
        }

        public override string ToString()
        {
            return DerudString.Format("[{0}]-matches.Count:{1}", base.ToString(), matches == null ? 0 : matches.Count);
        }
    }
}
