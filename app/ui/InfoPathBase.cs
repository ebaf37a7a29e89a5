using System;

// A numbered path kept with the definitions for the authoring tools; not read at run time.
[Serializable]
public class InfoPathBase
{
    public int index;
    public string path;

    public InfoPathBase() : this(0, "") { }

    public InfoPathBase(int index, string path)
    {
        this.index = index;
        this.path = path;
    }

    public InfoPathBase(InfoPathBase other) : this(other.index, other.path) { }
}
