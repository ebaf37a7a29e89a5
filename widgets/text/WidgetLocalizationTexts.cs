// The fixed texts of localization and text input: the translation table's names and keys,
// which the app's data files and start-up code agree with, and the log messages.
public static class WidgetLocalizationTexts
{
    // The first cell of the table's header row is stored under this key, whatever the file holds.
    public const string HeaderKey = "KEY";
    // The text asset among the resources that holds the translation table.
    public const string TableResource = "Localization";
    public const string LanguagePreferenceKey = "Language";
    // The saved language's default before any language is known.
    public const string DefaultLanguage = "English";
    // Tried when the requested language is not a column of the table.
    public const string FallbackLanguage = "English";
    // Appended to a key to form its variant key, which is looked up first.
    public const string VariantSuffix = " Mobile";
    public const string CommentPrefix = "//";
    // Stands for a line break inside one line of a text file.
    public const string LineBreakEscape = "\\n";
    public const string LineBreak = "\n";
    // Followed by the dictionary's own message.
    public const string DuplicateKeyError = "The localization table holds the key \"{0}\" more than once; the first row is kept: ";
    public const string LocalizeMessage = "OnLocalize";

    // {0} is the input's object path.
    public const string JustifiedLabelWarning = "A text field's label cannot be justified: {0} now aligns its label to the left";
    // Stands in the touch keyboard while its own input line is hidden: any other text means typing.
    public const string HiddenKeyboardPlaceholder = "|";
    // A password's mask where the label's bitmap font has no asterisk.
    public const char PasswordMaskFallback = 'x';
    public const string SelectionHighlightName = "Input Highlight";
    public const string CaretName = "Input Caret";
    // On the platform of this code the keyboard spells a backspace with these two characters.
    public const int BackspaceEscapePlatform = 22;
    public const string BackspaceEscape = "\\b";
}
