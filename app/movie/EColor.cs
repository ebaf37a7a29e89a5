namespace AppMovie
{
    // The guide lines' colours by index in the colour table; their names end the localization
    // keys of the colour names. None is not offered on the panel.
    public enum EColor
    {
        NONE = 0,
        RED = 1,
        ORANGE = 2,
        YELLOW = 3,
        GREEN = 4,
        CYAN = 5,
        BLUE = 6,
        PURPLE = 7,
        PINK = 8,
    }
}
