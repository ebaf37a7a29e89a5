using VuzerAroved;

// Marks where a scene's snapshot camera stands and how it sees; nothing at run time reads the
// settings. At start it tags its object, and setting a tag the build does not define throws:
// the snapshot tag is one of build.json's tags.
public class UISnapshotPoint : RezuZarozuzer
{
    public bool orthographic = true;
    public float nearClip = -100f;
    public float farClip = 100f;
    // 10 .. 80 degrees.
    public int fieldOfView = 35;
    public float orthographicSize = 30f;

    void Start()
    {
        if (tag != WidgetSpritesTexts.SnapshotTag)
            tag = WidgetSpritesTexts.SnapshotTag;
    }
}
