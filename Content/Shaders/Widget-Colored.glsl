#version 300 es
// Widgets: texture times vertex colour. With CLIP_1 .. CLIP_4 the panel-space position is
// clipped by that many soft-edged regions: each region holds its offset and inverse half-size
// (_ClipRangeN) and its edge sharpness with the sine and cosine of its angle (_ClipArgsN);
// regions after the first are turned by their angle before the test. With LEGACY_CLIP older
// data's single region comes the older way: its offset and inverse half-size in the main
// texture's offset and scale (so the texture is sampled unscaled) and its sharpness in
// _ClipSharpness. With PREMULTIPLIED the colour carries its alpha already, so clipping scales
// all four channels. With PACKED_FONT (packed bitmap fonts) the glyph's coverage is the texture
// channel the vertex colour lifts above one half, and the text colour is the vertex colour with
// that lift taken off. With ALPHA_TEXT (dynamic-font text) the coverage is the texture's alpha
// and the colour the vertex colour's alone.
// This vertex stage stands again in Movie-Adjust.glsl (and, without the panel position, in
// LightSprites.glsl and GUITexture.glsl): suites and the capture anchor compile this file from
// their own folders or as it stands, where the shader build's #include would not find a part.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
out vec2 uv;
out vec2 panelPos;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    color = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    panelPos = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
#ifdef LEGACY_CLIP
uniform vec4 _MainTex_ST;
uniform vec4 _ClipSharpness;
#endif
uniform vec4 _ClipRange0;
uniform vec4 _ClipArgs0;
uniform vec4 _ClipRange1;
uniform vec4 _ClipArgs1;
uniform vec4 _ClipRange2;
uniform vec4 _ClipArgs2;
uniform vec4 _ClipRange3;
uniform vec4 _ClipArgs3;
in vec4 color;
in vec2 uv;
in vec2 panelPos;
out vec4 fragColor;
float Inside(vec2 p, vec4 range, vec4 args)
{
    vec2 turned = vec2(p.x * args.w - p.y * args.z, p.x * args.z + p.y * args.w);
    vec2 factor = (vec2(1.0) - abs(turned * range.zw + range.xy)) * args.xy;
    return clamp(min(factor.x, factor.y), 0.0, 1.0);
}
void main()
{
#ifdef PACKED_FONT
    vec4 channel = step(vec4(0.5), color);
    vec4 tint = clamp((color - channel * 0.51) / 0.49, 0.0, 1.0);
    vec4 c = vec4(tint.rgb, tint.a * dot(texture(_MainTex, uv), channel));
#elif defined(ALPHA_TEXT)
    vec4 c = vec4(color.rgb, color.a * texture(_MainTex, uv).a);
#else
    vec4 c = texture(_MainTex, uv) * color;
#endif
    float inside = 1.0;
#if defined(CLIP_1) || defined(CLIP_2) || defined(CLIP_3) || defined(CLIP_4)
    inside *= Inside(panelPos, _ClipRange0, _ClipArgs0);
#endif
#if defined(CLIP_2) || defined(CLIP_3) || defined(CLIP_4)
    inside *= Inside(panelPos, _ClipRange1, _ClipArgs1);
#endif
#if defined(CLIP_3) || defined(CLIP_4)
    inside *= Inside(panelPos, _ClipRange2, _ClipArgs2);
#endif
#if defined(CLIP_4)
    inside *= Inside(panelPos, _ClipRange3, _ClipArgs3);
#endif
#ifdef LEGACY_CLIP
    inside *= Inside(panelPos, vec4(_MainTex_ST.zw, _MainTex_ST.xy), vec4(_ClipSharpness.xy, 0.0, 1.0));
#endif
#ifdef PREMULTIPLIED
    c *= inside;
#else
    c.a *= inside;
#endif
    fragColor = c;
}
#endif
