using VuzerAroved;

// The common base of controls that are not drawn themselves.
public abstract class UIWidgetContainer : RezuZarozuzer
{
}
