#version 300 es
// One light of the deferred paths, drawn as its volume or as a screen quad. The surface comes
// from the depth texture (its world position through _CameraInvViewProjection, which the loops
// set) and the normals buffer (world normals). Low dynamic range writes exp2(-light), which the
// blend multiplies into the buffer (DstColor Zero: the exponents add); high dynamic range writes
// the light itself for an additive blend, times the albedo on the deferred shading path, which
// has no final pass then. PREPASS: the pre-pass path (light only, no albedo). FINAL: the deferred
// final pass, the albedo times the decoded light buffer over the covered pixels. The light's
// shadow: a point light's cube, a spot light's map, the sun's screen-space mask.
#include "PositionOnlyVertex.glsl"
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraGBufferTexture0;
out vec4 fragColor;
#ifdef FINAL
uniform sampler2D _LightBuffer;
void main()
{
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture0, 0));
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec3 light = -log2(max(texture(_LightBuffer, uv).rgb, vec3(1.0 / 1024.0)));
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
#else
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _CameraDepthTexture;
uniform mat4 _CameraInvViewProjection;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
#include "Shadows.glsl"
void main()
{
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraNormalsTexture, 0));
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 p = _CameraInvViewProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 world = p.xyz / p.w;
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
#ifdef DIRECTIONAL
    vec3 l = -_LightDir.xyz;
    float atten = 1.0;
#else
    vec3 toLight = _LightPos.xyz - world;
    float distance2 = dot(toLight, toLight);
    vec3 l = toLight * inversesqrt(max(distance2, 1e-6));
    float atten = clamp(1.0 - distance2 * _LightPos.w, 0.0, 1.0);
#ifdef SPOT
    atten *= smoothstep(0.85, 0.95, dot(-l, _LightDir.xyz));
#endif
#endif
#ifdef SHADOWS_ON
    atten *= ShadowAttenuation(world);
#endif
    vec3 light = _LightColor.rgb * max(dot(n, l), 0.0) * atten;
#ifdef DERUD_HDR_ON
#ifdef PREPASS
    fragColor = vec4(light, 1.0);
#else
    fragColor = vec4(light * texture(_CameraGBufferTexture0, uv).rgb, 1.0);
#endif
#else
    fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
#endif
