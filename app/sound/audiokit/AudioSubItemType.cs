namespace AudioKit
{
    public enum AudioSubItemType
    {
        Clip = 0,
        Item = 1,
    }
}
