using VuzerAroved;

// Marks the object dragged items are carried under, so that they draw above everything else.
public class UIDragDropRoot : RezuZarozuzer
{
    public static Transform root;

    void OnEnable() { root = transform; }

    void OnDisable()
    {
        if (root == transform)
            root = null;
    }
}
