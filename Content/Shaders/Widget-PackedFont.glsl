#version 300 es
// Packed bitmap fonts: the glyph's coverage is the texture channel that the vertex colour lifts
// above one half; the text colour is the vertex colour with that lift taken off. With CLIP_1 .. CLIP_4 the panel-space position is
// clipped by that many soft-edged regions: each region holds its offset and inverse half-size
// (_ClipRangeN) and its edge sharpness with the sine and cosine of its angle (_ClipArgsN);
// regions after the first are turned by their angle before the test.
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
    vec4 channel = step(vec4(0.5), color);
    vec4 tint = clamp((color - channel * 0.51) / 0.49, 0.0, 1.0);
    vec4 c = vec4(tint.rgb, tint.a * dot(texture(_MainTex, uv), channel));
#if defined(CLIP_1) || defined(CLIP_2) || defined(CLIP_3) || defined(CLIP_4)
    c.a *= Inside(panelPos, _ClipRange0, _ClipArgs0);
#endif
#if defined(CLIP_2) || defined(CLIP_3) || defined(CLIP_4)
    c.a *= Inside(panelPos, _ClipRange1, _ClipArgs1);
#endif
#if defined(CLIP_3) || defined(CLIP_4)
    c.a *= Inside(panelPos, _ClipRange2, _ClipArgs2);
#endif
#if defined(CLIP_4)
    c.a *= Inside(panelPos, _ClipRange3, _ClipArgs3);
#endif
    fragColor = c;
}
#endif
