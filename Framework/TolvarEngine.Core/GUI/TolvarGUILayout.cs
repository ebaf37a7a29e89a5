using System;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // The immediate-mode GUI's begin/end pairs as scopes: the opening step runs when the section
    // is made, the closing one when it is disposed, so a group cannot be left open.
    public static class TolvarGUILayout
    {
        public static AreaSection Area(Rect rect) { return new AreaSection(rect); }
        public static AreaSection Area(Rect rect, string text) { return new AreaSection(rect, text); }
        public static AreaSection Area(Rect rect, Texture image) { return new AreaSection(rect, image); }
        public static AreaSection Area(Rect rect, GUIContent content) { return new AreaSection(rect, content); }
        public static AreaSection Area(Rect rect, GUIStyle style) { return new AreaSection(rect, style); }
        public static AreaSection Area(Rect rect, string text, GUIStyle style) { return new AreaSection(rect, text, style); }
        public static AreaSection Area(Rect rect, Texture image, GUIStyle style) { return new AreaSection(rect, image, style); }
        public static AreaSection Area(Rect rect, GUIContent content, GUIStyle style) { return new AreaSection(rect, content, style); }

        public static HorizontalSection Horizontal(params GUILayoutOption[] options) { return new HorizontalSection(options); }
        public static HorizontalSection Horizontal(GUIStyle style, params GUILayoutOption[] options) { return new HorizontalSection(style, options); }
        public static HorizontalSection Horizontal(string text, GUIStyle style, params GUILayoutOption[] options) { return new HorizontalSection(text, style, options); }
        public static HorizontalSection Horizontal(Texture image, GUIStyle style, params GUILayoutOption[] options) { return new HorizontalSection(image, style, options); }
        public static HorizontalSection Horizontal(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { return new HorizontalSection(content, style, options); }

        public static VerticalSection Vertical(params GUILayoutOption[] options) { return new VerticalSection(options); }
        public static VerticalSection Vertical(GUIStyle style, params GUILayoutOption[] options) { return new VerticalSection(style, options); }
        public static VerticalSection Vertical(string text, GUIStyle style, params GUILayoutOption[] options) { return new VerticalSection(text, style, options); }
        public static VerticalSection Vertical(Texture image, GUIStyle style, params GUILayoutOption[] options) { return new VerticalSection(image, style, options); }
        public static VerticalSection Vertical(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { return new VerticalSection(content, style, options); }

        public static ScrollViewSection ScrollView(ref Vector2 position, params GUILayoutOption[] options)
        { return new ScrollViewSection(ref position, options); }
        public static ScrollViewSection ScrollView(ref Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical, params GUILayoutOption[] options)
        { return new ScrollViewSection(ref position, alwaysShowHorizontal, alwaysShowVertical, options); }
        public static ScrollViewSection ScrollView(ref Vector2 position, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, params GUILayoutOption[] options)
        { return new ScrollViewSection(ref position, horizontalScrollbar, verticalScrollbar, options); }
        public static ScrollViewSection ScrollView(ref Vector2 position, GUIStyle style)
        { return new ScrollViewSection(ref position, style); }
        public static ScrollViewSection ScrollView(ref Vector2 position, GUIStyle style, params GUILayoutOption[] options)
        { return new ScrollViewSection(ref position, style, options); }
        public static ScrollViewSection ScrollView(ref Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                   GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, params GUILayoutOption[] options)
        { return new ScrollViewSection(ref position, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, options); }
        public static ScrollViewSection ScrollView(ref Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                   GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background,
                                                   params GUILayoutOption[] options)
        { return new ScrollViewSection(ref position, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background, options); }

        public static ColorSection Color(Color color) { return new ColorSection(color); }
        public static ContentColorSection ContentColor(Color color) { return new ContentColorSection(color); }
        public static BackgroundColorSection BackgroundColor(Color color) { return new BackgroundColorSection(color); }

        [Obsolete("Use GUIStyleExtension.ResizeExt")]
        public static GUIStyle Resize(GUIStyle style, GUIContent content) { return style.ResizeExt(content); }

        [Obsolete("Use GUIStyleExtension.ResizeExt")]
        public static GUIStyle Resize(GUIStyle style, string text) { return style.ResizeExt(text); }
    }

    public struct AreaSection : IDisposable
    {
        public AreaSection(Rect rect) { GUILayout.BeginArea(rect); }
        public AreaSection(Rect rect, string text) { GUILayout.BeginArea(rect, text); }
        public AreaSection(Rect rect, Texture image) { GUILayout.BeginArea(rect, new GUIContent(image)); }
        public AreaSection(Rect rect, GUIContent content) { GUILayout.BeginArea(rect, content); }
        public AreaSection(Rect rect, GUIStyle style) { GUILayout.BeginArea(rect, style); }
        public AreaSection(Rect rect, string text, GUIStyle style) { GUILayout.BeginArea(rect, text, style); }
        public AreaSection(Rect rect, Texture image, GUIStyle style) { GUILayout.BeginArea(rect, new GUIContent(image), style); }
        public AreaSection(Rect rect, GUIContent content, GUIStyle style) { GUILayout.BeginArea(rect, content, style); }
        public void Dispose() { GUILayout.EndArea(); }
    }

    public struct HorizontalSection : IDisposable
    {
        public HorizontalSection(params GUILayoutOption[] options) { GUILayout.BeginHorizontal(options); }
        public HorizontalSection(GUIStyle style, params GUILayoutOption[] options) { GUILayout.BeginHorizontal(style, options); }
        public HorizontalSection(string text, GUIStyle style, params GUILayoutOption[] options) { GUILayout.BeginHorizontal(text, style, options); }
        public HorizontalSection(Texture image, GUIStyle style, params GUILayoutOption[] options) { GUILayout.BeginHorizontal(new GUIContent(image), style, options); }
        public HorizontalSection(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { GUILayout.BeginHorizontal(content, style, options); }
        public void Dispose() { GUILayout.EndHorizontal(); }
    }

    public struct VerticalSection : IDisposable
    {
        public VerticalSection(params GUILayoutOption[] options) { GUILayout.BeginVertical(options); }
        public VerticalSection(GUIStyle style, params GUILayoutOption[] options) { GUILayout.BeginVertical(style, options); }
        public VerticalSection(string text, GUIStyle style, params GUILayoutOption[] options) { GUILayout.BeginVertical(text, style, options); }
        public VerticalSection(Texture image, GUIStyle style, params GUILayoutOption[] options) { GUILayout.BeginVertical(new GUIContent(image), style, options); }
        public VerticalSection(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { GUILayout.BeginVertical(content, style, options); }
        public void Dispose() { GUILayout.EndVertical(); }
    }

    // The caller's position variable receives what the engine returns (clamped, after input).
    public struct ScrollViewSection : IDisposable
    {
        public ScrollViewSection(ref Vector2 position, params GUILayoutOption[] options)
        { position = GUILayout.BeginScrollView(position, options); }
        public ScrollViewSection(ref Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical, params GUILayoutOption[] options)
        { position = GUILayout.BeginScrollView(position, alwaysShowHorizontal, alwaysShowVertical, options); }
        public ScrollViewSection(ref Vector2 position, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, params GUILayoutOption[] options)
        { position = GUILayout.BeginScrollView(position, horizontalScrollbar, verticalScrollbar, options); }
        public ScrollViewSection(ref Vector2 position, GUIStyle style)
        { position = GUILayout.BeginScrollView(position, style); }
        public ScrollViewSection(ref Vector2 position, GUIStyle style, params GUILayoutOption[] options)
        { position = GUILayout.BeginScrollView(position, style, options); }
        public ScrollViewSection(ref Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                 GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, params GUILayoutOption[] options)
        { position = GUILayout.BeginScrollView(position, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, options); }
        public ScrollViewSection(ref Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                 GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background, params GUILayoutOption[] options)
        { position = GUILayout.BeginScrollView(position, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background, options); }
        public void Dispose() { GUILayout.EndScrollView(); }
    }

    // The colour in force when the section was made comes back, whatever the scope set meanwhile.
    public class ColorSection : IDisposable
    {
        readonly Color saved;
        public ColorSection(Color color) { saved = GUI.color; GUI.color = color; }
        public void Dispose() { GUI.color = saved; }
    }

    public class ContentColorSection : IDisposable
    {
        readonly Color saved;
        public ContentColorSection(Color color) { saved = GUI.contentColor; GUI.contentColor = color; }
        public void Dispose() { GUI.contentColor = saved; }
    }

    public class BackgroundColorSection : IDisposable
    {
        readonly Color saved;
        public BackgroundColorSection(Color color) { saved = GUI.backgroundColor; GUI.backgroundColor = color; }
        public void Dispose() { GUI.backgroundColor = saved; }
    }
}
