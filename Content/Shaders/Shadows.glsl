// Included by the lit passes and the deferred paths' light shader, after the fragment stage's
// precision; the caller hands in the receiver's world position.
// Shadows of the pass's light. SHADOWS_SCREEN: the screen-space mask at this pixel, or with
// SHADOWS_NATIVE (no collect pass) the sun's map compared directly; SHADOWS_DEPTH: a spot
// light's map (four taps with SHADOWS_SOFT); SHADOWS_CUBE: a point light's encoded distances.
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
#define SHADOWS_ON
uniform vec4 _LightShadowData;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_SOFT) && defined(SHADOWS_DEPTH)
uniform vec4 _ShadowOffsets0;
uniform vec4 _ShadowOffsets1;
uniform vec4 _ShadowOffsets2;
uniform vec4 _ShadowOffsets3;
#endif
float ShadowAttenuation(vec3 position)
{
#if defined(SHADOWS_CUBE)
    vec3 v = position - _LightPositionRange.xyz;
    vec4 encoded = texture(_ShadowMapTexture, v);
    float stored = dot(encoded, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float distance = length(v) * _LightPositionRange.w;
    // A cube texel holds the distance at its centre direction only: across one texel (about
    // 2 / face size radians) a surface seen at angle a from the light's ray moves away by
    // distance x tan(a) x that angle. Without that slope in the bias the lit surfaces at grazing
    // angles shadow themselves in texel-sized speckles. The surface's normal comes from the
    // position's screen derivatives, so forward and deferred receivers take the same bias.
    vec3 n = cross(dFdx(position), dFdy(position));
    float facing = abs(dot(n, v)) * inversesqrt(max(dot(n, n) * dot(v, v), 1e-20));
    float c = clamp(facing, 0.1, 1.0);
    float slope = sqrt(1.0 - c * c) / c;
    float texel = 2.0 / float(textureSize(_ShadowMapTexture, 0).x);
    return (distance * (1.0 - slope * texel)) * 0.97 < stored ? 1.0 : _LightShadowData.x;
#elif defined(SHADOWS_NATIVE)
    vec4 coord = _World2Shadow * vec4(position, 1.0);
    coord.xyz /= coord.w;
#if defined(SHADOWS_SOFT) && defined(SHADOWS_DEPTH)
    vec4 taps = vec4(texture(_ShadowMapTexture, coord.xyz + _ShadowOffsets0.xyz),
                     texture(_ShadowMapTexture, coord.xyz + _ShadowOffsets1.xyz),
                     texture(_ShadowMapTexture, coord.xyz + _ShadowOffsets2.xyz),
                     texture(_ShadowMapTexture, coord.xyz + _ShadowOffsets3.xyz));
    float shadow = dot(taps, vec4(0.25));
#else
    float shadow = texture(_ShadowMapTexture, coord.xyz);
#endif
    // Outside the map's depth range (beyond the light's reach) nothing is shadowed.
    if (coord.z >= 1.0)
        shadow = 1.0;
    return mix(_LightShadowData.x, 1.0, shadow);
#else
    return texture(_ShadowMapTexture, gl_FragCoord.xy / vec2(textureSize(_ShadowMapTexture, 0))).r;
#endif
}
#endif
