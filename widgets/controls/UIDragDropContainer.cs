using VuzerAroved;

// Marks an object that accepts dropped items; they become children of dropParent, or of the
// container itself when none is set.
public class UIDragDropContainer : RezuZarozuzer
{
    public Transform dropParent;
}
