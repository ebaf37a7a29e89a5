namespace AppUI
{
    // Higher is shown first. Menus' popups use Normal; the swipe gates use Gate so that they come
    // over whatever popup raised them.
    public enum EPopupPriority
    {
        Low = 0,
        Normal = 1,
        Gate = 2,
    }
}
