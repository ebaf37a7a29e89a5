#version 300 es
// The splash logo's soft shadow on the ground below it. CASTER draws the logo image's silhouette
// (its alpha) in the shadow colour into a render texture; BLUR softens that texture with five
// taps along _BlurOffsets.xy (one direction per pass: horizontal, then vertical); RECEIVER lays
// the blurred texture over the ground, darkening the ground colour by its alpha; RECEIVER_SIMPLE
// is the ground for devices without render textures: a soft oval shadow drawn from the ground's
// own texture coordinates, dark at their centre.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
in vec2 uv;
out vec4 fragColor;
#if defined(CASTER) || defined(BLUR)
uniform sampler2D _MainTex;
#endif
#ifdef BLUR
uniform vec4 _BlurOffsets;
#endif
#ifdef RECEIVER
uniform sampler2D _ShadowTex;
#endif
#if defined(RECEIVER) || defined(RECEIVER_SIMPLE)
uniform float _ShadowStrength;
#endif
void main()
{
#if defined(CASTER)
    fragColor = vec4(_Color.rgb, _Color.a * texture(_MainTex, uv).a);
#elif defined(BLUR)
    vec2 tap = _BlurOffsets.xy;
    fragColor = texture(_MainTex, uv) * 0.375
              + (texture(_MainTex, uv - tap) + texture(_MainTex, uv + tap)) * 0.25
              + (texture(_MainTex, uv - 2.0 * tap) + texture(_MainTex, uv + 2.0 * tap)) * 0.0625;
#elif defined(RECEIVER)
    float shadow = texture(_ShadowTex, uv).a * _ShadowStrength;
    fragColor = vec4(_Color.rgb * (1.0 - shadow), _Color.a);
#else
    vec2 fromCentre = (uv - vec2(0.5)) * 2.0;
    float shadow = (1.0 - smoothstep(0.0, 1.0, length(fromCentre))) * _ShadowStrength;
    fragColor = vec4(_Color.rgb * (1.0 - shadow), _Color.a);
#endif
}
#endif
