#version 300 es
// Halos and lens flare elements: view-space quads and fans (the view matrix is identity while
// they draw) whose vertex colour already holds brightness and tint. Flares take their image
// from the global _FlareTexture; halos (HALO) shape their glow by the alpha of _HaloFalloff.
// The same vertex stage as GUITexture.glsl's (and Movie-Adjust.glsl's and Widget-Colored.glsl's
// less their panel position), kept here since those are built from suites' own shader folders,
// where an #include would not resolve.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    color = _glesColor;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
#ifdef HALO
uniform sampler2D _HaloFalloff;
#else
uniform sampler2D _FlareTexture;
#endif
in vec4 color;
in vec2 uv;
out vec4 fragColor;
void main()
{
#ifdef HALO
    fragColor = color * texture(_HaloFalloff, uv).a;
#else
    fragColor = texture(_FlareTexture, uv) * color;
#endif
}
#endif
