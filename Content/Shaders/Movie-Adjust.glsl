#version 300 es
// A movie frame's picture: texture times vertex colour with the frame's four adjustments, then,
// for a filter, its tint. The adjustments work on the straight colour in this order: hue (the
// chroma of YIQ turned by _Hue x 2 pi), saturation (towards the Rec. 601 luma), brightness (a
// factor on the colour) and contrast (a factor about 0.5 grey); (1, 1, 0, 1) leaves the
// picture as it is. FILTER_MULTIPLY multiplies by _Tint, FILTER_SCREEN screens it: the tint is a
// constant layer over the adjusted colour, the same in every view that draws the frame, so a
// thumbnail, the editor's view, the preview and the export agree. CLIP_1 clips by the panel's
// region as the widget shaders do.
// This vertex stage stands again in Widget-Colored.glsl (and, without the panel position, in
// LightSprites.glsl and GUITexture.glsl): suites and the frame anchors compile this file from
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
uniform float _Brightness;
uniform float _Contrast;
uniform float _Hue;
uniform float _Saturation;
#if defined(FILTER_MULTIPLY) || defined(FILTER_SCREEN)
uniform vec4 _Tint;
#endif
#ifdef CLIP_1
uniform vec4 _ClipRange0;
uniform vec4 _ClipArgs0;
#endif
in vec4 color;
in vec2 uv;
in vec2 panelPos;
out vec4 fragColor;
const vec3 luma = vec3(0.299, 0.587, 0.114);
vec3 TurnHue(vec3 c, float turns)
{
    float y = dot(c, luma);
    float i = dot(c, vec3(0.595716, -0.274453, -0.321263));
    float q = dot(c, vec3(0.211456, -0.522591, 0.311135));
    float angle = turns * 6.283185307;
    float s = sin(angle), k = cos(angle);
    vec2 iq = vec2(i * k - q * s, i * s + q * k);
    return vec3(y + 0.9563 * iq.x + 0.6210 * iq.y,
                y - 0.2721 * iq.x - 0.6474 * iq.y,
                y - 1.1070 * iq.x + 1.7046 * iq.y);
}
void main()
{
    vec4 c = texture(_MainTex, uv) * color;
    vec3 rgb = c.rgb;
    if (_Hue != 0.0)
        rgb = TurnHue(rgb, _Hue);
    rgb = mix(vec3(dot(rgb, luma)), rgb, _Saturation);
    rgb *= _Brightness;
    rgb = (rgb - 0.5) * _Contrast + 0.5;
    rgb = clamp(rgb, 0.0, 1.0);
#ifdef FILTER_MULTIPLY
    rgb *= _Tint.rgb;
#endif
#ifdef FILTER_SCREEN
    rgb = vec3(1.0) - (vec3(1.0) - rgb) * (vec3(1.0) - _Tint.rgb);
#endif
#ifdef CLIP_1
    vec2 factor = (vec2(1.0) - abs(panelPos * _ClipRange0.zw + _ClipRange0.xy)) * _ClipArgs0.xy;
    c.a *= clamp(min(factor.x, factor.y), 0.0, 1.0);
#endif
    fragColor = vec4(rgb, c.a);
}
#endif
