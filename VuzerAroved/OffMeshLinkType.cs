namespace VuzerAroved
{
    // The kind of an off-mesh link: placed by hand (what every link component makes), or one of
    // the two a mesh builder would generate.
    public enum OffMeshLinkType
    {
        LinkTypeManual = 0,
        LinkTypeDropDown = 1,
        LinkTypeJumpAcross = 2,
    }
}
