#version 300 es
// The passes of "Legacy Shaders/Diffuse", one per define: FORWARD_BASE (the main directional
// light, with VERTEXLIGHT_ON four vertex lights, and the spherical-harmonics ambient),
// FORWARD_ADD (one light added: POINT, DIRECTIONAL or SPOT, the spot's cookie cut to a round
// cone so that the white default cookie still lights a cone), DEFERRED
// (albedo and coverage, specular, world normal, emission: exp2(-0) in low dynamic range where the
// lights multiply, 0 in high dynamic range where they add), PREPASS_BASE (world normal), and
// PREPASS_FINAL (albedo times the light buffer, decoded as the lights encoded it). The forward
// passes take the scene's fog with FOG_LINEAR, FOG_EXP or FOG_EXP2. An object with a realtime
// lightmap (DYNAMICLIGHTMAP_ON, DynamicLightmap.glsl) takes the solved indirect light in place of
// the ambient: forward base adds it instead of the harmonics, deferred writes it (times the albedo in
// high dynamic range, as exp2(-light) in low) into the emission target where the lights gather,
// pre-pass final adds it to the light buffer's light.
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_modelview0;
out vec3 worldNormal;
out vec3 worldPosition;
out float viewDepth;
#include "DynamicLightmapVertex.glsl"
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    worldPosition = (_Object2World * _glesVertex).xyz;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
#ifdef DYNAMICLIGHTMAP_ON
    dynamicLightmapUV = _glesMultiTexCoord2.xy * derud_DynamicLightmapST.xy + derud_DynamicLightmapST.zw;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
in vec3 worldNormal;
in vec3 worldPosition;
in float viewDepth;
// The fog's share of what remains (1 near, 0 deep in the fog) from the depth along the view axis:
// linear from derud_FogParams.zw (-1 / (end - start), end / (end - start)), exponential from .y
// (density / ln 2), exponential squared from .x (density / sqrt(ln 2)).
#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)
#define FOG_ON
uniform vec4 derud_FogParams;
uniform vec4 derud_FogColor;
float FogFactor()
{
#if defined(FOG_LINEAR)
    float f = viewDepth * derud_FogParams.z + derud_FogParams.w;
#elif defined(FOG_EXP)
    float f = exp2(-derud_FogParams.y * viewDepth);
#else
    float d = derud_FogParams.x * viewDepth;
    float f = exp2(-d * d);
#endif
    return clamp(f, 0.0, 1.0);
}
#endif
#include "Shadows.glsl"
#include "DynamicLightmap.glsl"
#if defined(FORWARD_BASE)
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 derud_SHAr;
uniform vec4 derud_SHAg;
uniform vec4 derud_SHAb;
uniform vec4 derud_SHBr;
uniform vec4 derud_SHBg;
uniform vec4 derud_SHBb;
uniform vec4 derud_SHC;
uniform vec4 derud_ColorSpaceLuminance;
#ifdef VERTEXLIGHT_ON
uniform vec4 derud_4LightPosX0;
uniform vec4 derud_4LightPosY0;
uniform vec4 derud_4LightPosZ0;
uniform vec4 derud_4LightAtten0;
uniform vec4 derud_LightColor0;
uniform vec4 derud_LightColor1;
uniform vec4 derud_LightColor2;
uniform vec4 derud_LightColor3;
#endif
out vec4 fragColor;
vec3 ShadeSH(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec3 x1 = vec3(dot(derud_SHAr, n1), dot(derud_SHAg, n1), dot(derud_SHAb, n1));
    vec4 b = n.xyzz * n.yzzx;
    vec3 x2 = vec3(dot(derud_SHBr, b), dot(derud_SHBg, b), dot(derud_SHBb, b));
    return max(x1 + x2 + derud_SHC.rgb * (n.x * n.x - n.y * n.y), vec3(0.0));
}
// The probe holds linear light; a gamma frame (derud_ColorSpaceLuminance.w 0) takes it encoded.
vec3 AmbientInFrameSpace(vec3 linear)
{
    if (derud_ColorSpaceLuminance.w > 0.5)
        return linear;
    vec3 low = linear * 12.92;
    vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(high, low, vec3(lessThanEqual(linear, vec3(0.0031308))));
}
void main()
{
    vec3 n = normalize(worldNormal);
    // Without a main light its colour is zero: the direction may be any light's.
    vec3 light = _LightColor0.rgb * max(dot(n, normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 0.0, 1e-6))), 0.0);
#ifdef SHADOWS_ON
    light *= ShadowAttenuation(worldPosition);
#endif
#ifdef DYNAMICLIGHTMAP_ON
    light += DynamicLightmapIrradiance(n);
#else
    light += AmbientInFrameSpace(ShadeSH(n));
#endif
#ifdef VERTEXLIGHT_ON
    vec4 toX = derud_4LightPosX0 - worldPosition.x;
    vec4 toY = derud_4LightPosY0 - worldPosition.y;
    vec4 toZ = derud_4LightPosZ0 - worldPosition.z;
    vec4 lengthSq = max(toX * toX + toY * toY + toZ * toZ, vec4(1e-6));
    vec4 ndotl = max((toX * n.x + toY * n.y + toZ * n.z) * inversesqrt(lengthSq), vec4(0.0));
    vec4 atten = ndotl / (1.0 + lengthSq * derud_4LightAtten0);
    light += derud_LightColor0.rgb * atten.x + derud_LightColor1.rgb * atten.y + derud_LightColor2.rgb * atten.z +
             derud_LightColor3.rgb * atten.w;
#endif
    fragColor = vec4(_Color.rgb * light, 1.0);
#ifdef FOG_ON
    fragColor.rgb = mix(derud_FogColor.rgb, fragColor.rgb, FogFactor());
#endif
}
#elif defined(FORWARD_ADD)
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
#ifndef DIRECTIONAL
uniform mat4 _LightMatrix0;
#endif
#ifdef SPOT
uniform sampler2D _LightTexture0;
#endif
out vec4 fragColor;
// The engine's falloff over the squared distance in units of the range (its attenuation
// texture's curve): 1 / (1 + 25 d), faded to zero from 0.64 to 1.
float Attenuate(float d)
{
    float a = 1.0 / (1.0 + 25.0 * d);
    return d < 0.64 ? a : a * clamp((1.0 - d) / 0.36, 0.0, 1.0);
}
void main()
{
    vec3 n = normalize(worldNormal);
#ifdef DIRECTIONAL
    vec3 l = normalize(_WorldSpaceLightPos0.xyz);
    float atten = 1.0;
#else
    vec3 l = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightCoord = _LightMatrix0 * vec4(worldPosition, 1.0);
#ifdef SPOT
    float atten = Attenuate(dot(lightCoord.xyz, lightCoord.xyz));
    if (lightCoord.z <= 0.0)
        atten = 0.0;
    vec2 uv = lightCoord.xy / lightCoord.w;
    atten *= texture(_LightTexture0, uv + 0.5).a * clamp((1.0 - 2.0 * length(uv)) * 8.0, 0.0, 1.0);
#else
    float atten = Attenuate(dot(lightCoord.xyz, lightCoord.xyz));
#endif
#endif
#ifdef SHADOWS_ON
    atten *= ShadowAttenuation(worldPosition);
#endif
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * max(dot(n, l), 0.0) * atten, 0.0);
#ifdef FOG_ON
    // Added light fades into the fog: the base pass already drew the fog's colour.
    fragColor.rgb *= FogFactor();
#endif
}
#elif defined(DEFERRED)
layout(location = 0) out vec4 gbuffer0;
layout(location = 1) out vec4 gbuffer1;
layout(location = 2) out vec4 gbuffer2;
layout(location = 3) out vec4 gbuffer3;
void main()
{
    gbuffer0 = vec4(_Color.rgb, 1.0);
    gbuffer1 = vec4(0.0);
    gbuffer2 = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
#ifdef DYNAMICLIGHTMAP_ON
    vec3 indirect = DynamicLightmapIrradiance(normalize(worldNormal));
#else
    vec3 indirect = vec3(0.0);
#endif
#ifdef DERUD_HDR_ON
    gbuffer3 = vec4(_Color.rgb * indirect, 1.0);
#else
    gbuffer3 = vec4(exp2(-indirect), 1.0);
#endif
}
#elif defined(PREPASS_BASE)
out vec4 fragColor;
void main() { fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0); }
#elif defined(PREPASS_FINAL)
uniform sampler2D _LightBuffer;
out vec4 fragColor;
void main()
{
    vec3 light = texture(_LightBuffer, gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0))).rgb;
#ifndef DERUD_HDR_ON
    light = -log2(max(light, vec3(1.0 / 1024.0)));
#endif
#ifdef DYNAMICLIGHTMAP_ON
    light += DynamicLightmapIrradiance(normalize(worldNormal));
#endif
    fragColor = vec4(_Color.rgb * light, 1.0);
}
#endif
#endif
