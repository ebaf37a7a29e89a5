namespace VuzerAroved
{
    // Results of a server start or a connect, and the argument of "OnFailedToConnect" and
    // "OnFailedToConnectToMasterServer": the manager's codes and the transport's identifiers.
    public enum NetworkConnectionError
    {
        NoError = 0,
        SecurityMismatch = 21,
        InvalidPassword = 23,
        ConnectionFailed = 15,
        TooManyConnectedPlayers = 18,
        ConnectionBanned = 22,
        AlreadyConnectedToServer = 16,
        AlreadyConnectedToAnotherServer = -1,
        CreateSocketOrThreadFailure = -2,
        IncorrectParameters = -3,
        EmptyConnectTarget = -4,
        InternalDirectConnectFailed = -5,
        NATTargetNotConnected = 69,
        NATTargetConnectionLost = 71,
        NATPunchthroughFailed = 73,
    }

    // The argument of "OnDisconnectedFromServer" and "OnDisconnectedFromMasterServer".
    public enum NetworkDisconnection
    {
        LostConnection = 20,
        Disconnected = 19,
    }

    public enum NetworkPeerType
    {
        Disconnected = 0,
        Server = 1,
        Client = 2,
    }

    // Errors and warnings are always logged; informational lines from 1, everything from 2.
    public enum NetworkLogLevel
    {
        Off = 0,
        Informational = 1,
        Full = 2,
    }

    // What a connection test found; Undetermined while it runs.
    public enum ConnectionTesterStatus
    {
        Error = -2,
        Undetermined = -1,
        PublicIPIsConnectable = 2,
        PublicIPPortBlocked = 3,
        PublicIPNoServerStarted = 4,
        LimitedNATPunchthroughPortRestricted = 5,
        LimitedNATPunchthroughSymmetric = 6,
        NATpunchthroughFullCone = 7,
        NATpunchthroughAddressRestrictedCone = 8,
    }

    // The argument of "OnMasterServerEvent".
    public enum MasterServerEvent
    {
        RegistrationFailedGameType = 0,
        RegistrationFailedGameName = 1,
        RegistrationFailedNoServer = 2,
        RegistrationSucceeded = 3,
        HostListReceived = 4,
    }
}
