// The fixed texts of the toolkit's core: log messages and the names of engine assets and
// shader properties it looks up.
public static class WidgetCoreTexts
{
    // Put before the digits of bits 23, 15 and 7 by WidgetMath.IntToBinary.
    public const string BinarySeparator = " ";

    // The shader a batch draws with when neither a shader nor a material names one.
    public const string DefaultShader = "Widget Colored";
    // Shader names of older data spell the family with a slash; the current one with a space.
    public const string LegacyShaderFragment = "Widget/";
    public const string CurrentShaderFragment = "Widget ";
    // Exactly seven characters: the clipped variants live under it, "Hidden/<name> <count>".
    public const string HiddenShaderPrefix = "Hidden/";
    // The single-region variant of older data, "<name> (SoftClip)".
    public const string LegacyClipSuffix = " (SoftClip)";
    public const string LegacyClipSharpness = "_ClipSharpness";
    public static readonly string[] ClipRangeProperties = { "_ClipRange0", "_ClipRange1", "_ClipRange2", "_ClipRange3" };
    public static readonly string[] ClipArgsProperties = { "_ClipArgs0", "_ClipArgs1", "_ClipArgs2", "_ClipArgs3" };
    public const string DefaultMeshName = "Widget Batch";

    public const string QuadCountError = "Widgets must fill four vertices per quad; this batch has {0} vertices with {1} texture coordinates and {2} colours";
    public const string TooManyVerticesError = "Too many vertices on one panel: {0} (a batch holds at most 64996)";
    public const string MissingClipShaderError = "No clipped variant of the shader \"{0}\" for {1} clip regions: the batch draws unclipped";
    public const string NoShaderError = "No shader \"{0}\" for {1} clip regions and no base material: the batch is not drawn";
    public const string RotatedClipWarning = "Clipping is only correct when the clipping panels have no X or Y rotation";

    public const string NoMaterialError = "{0} has no material, texture or shader of its own to set";
    public const string WidgetLayerWarning = "A widget must be on the layer of its panel: it is moved to the panel's layer";
    public const string NoCameraForLayerWarning = "No camera draws the layer ";

    public const string HierarchySeparator = "/";
    // Joins the data folder and a file name, and a type name and a method name.
    public const string PathSeparator = "/";
    public const string NoObjectName = "Null";
    // Type names lose these prefixes: the toolkit's own classes, then the engine's.
    public const string ToolkitTypePrefix = "UI";
    public const string EngineTypePrefix = "VuzerAroved.";
    public const string SoundVolumeKey = "Sound";
    // A save is written here first and renamed over the file once whole.
    public const string PartialSaveSuffix = ".partial";

    // The layer an interface made on demand goes to, and the one taken when no layer has that
    // name (the first is the text type names lose as the toolkit's prefix).
    public const string InterfaceLayer = ToolkitTypePrefix;
    public const string FallbackInterfaceLayer = "Default";
    public const string Root2DName = "Widget Root";
    public const string Root3DName = "Widget Root 3D";

    // The steps ImmediatelyCreateDrawCalls runs by name: they must name the widgets' and
    // panels' start, per-frame update and late update.
    public const string StartStep = "Start";
    public const string UpdateStep = "Update";
    public const string LateUpdateStep = "LateUpdate";

    public const string DebugObjectName = "Widget Debug";
    public const string DebugLogSeparator = ", ";
    public const string DebugHoverPrefix = "Last Hit: ";
    // Taken out of the hovered object's path: the names of engine clones.
    public const string DebugRemovedText = "(Clone)";
}
