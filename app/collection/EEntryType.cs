namespace AppCollection
{
    // The kind of a catalogue entry; configurations name it by these texts (any case). 0 has no
    // name: it is the query for every entry. Values 3 to 5 are the server's and unused here.
    public enum EEntryType
    {
        SERIES = 1,
        MINIFIG = 2,
        WEB_LINK = 6,
        PRIVACY_POLICY = 7,
    }
}
