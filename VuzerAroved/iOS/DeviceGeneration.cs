namespace VuzerAroved.iOS
{
    // The device model as the platform layer derives it from the hardware model string; the
    // Other* values stand for models newer than the table.
    public enum DeviceGeneration
    {
        Unknown = 0,
        IPhone2_1 = 3,
        IPhone3_Any = 8,
        IPod4_1 = 9,
        IPad2_1to4 = 10,
        IPhone4_Any = 11,
        IPad3_1to3 = 12,
        IPhone5_1to2 = 13,
        IPod5_Any = 14,
        IPad2_5up = 15,
        IPad3_4up = 16,
        IPhone5_3up = 17,
        IPhone6_Any = 18,
        IPad4_1to3 = 19,
        IPad4_4to6 = 20,
        IPhone7_2 = 21,
        IPhone7_1 = 22,
        IPad4_7up = 23,
        IPad5_3up = 24,
        IPhone8_1 = 25,
        IPhone8_2 = 26,
        IPad6_7to8 = 27,
        IPad6_3to4 = 28,
        OtherIPhone = 10001,
        OtherIPad = 10002,
        OtherIPod = 10003,
    }
}
