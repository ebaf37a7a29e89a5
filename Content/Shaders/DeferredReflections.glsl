#version 300 es
// Deferred reflections. PROBE: the probe's cube map along the view reflected about the surface
// normal, weighted by the surface's specular (G-buffer 1) and faded out over the blend distance
// at the box's edge (the default reflection has an infinite box). ADD: the reflections buffer in
// the emission buffer's encoding (exp2(-r) multiplied in low dynamic range, r added in high).
#include "PositionOnlyVertex.glsl"
#ifdef FRAGMENT
precision highp float;
out vec4 fragColor;
#ifdef ADD
uniform sampler2D _CameraReflectionsTexture;
void main()
{
    vec3 r = texture(_CameraReflectionsTexture, gl_FragCoord.xy / vec2(textureSize(_CameraReflectionsTexture, 0))).rgb;
#ifdef DERUD_HDR_ON
    fragColor = vec4(r, 1.0);
#else
    fragColor = vec4(exp2(-r), 1.0);
#endif
}
#else
uniform sampler2D _CameraGBufferTexture1;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraDepthTexture;
uniform samplerCube derud_SpecCube0;
uniform vec4 derud_SpecCube0_BoxMin;
uniform vec4 derud_SpecCube0_BoxMax;
uniform vec4 derud_SpecCube1_ProbePosition;
uniform mat4 _CameraInvViewProjection;
uniform vec3 _WorldSpaceCameraPos;
void main()
{
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture2, 0));
    vec4 p = _CameraInvViewProjection * vec4(uv * 2.0 - 1.0, texture(_CameraDepthTexture, uv).r * 2.0 - 1.0, 1.0);
    vec3 world = p.xyz / p.w;
    vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    vec3 r = reflect(normalize(world - _WorldSpaceCameraPos), n);
    vec3 outside = max(max(derud_SpecCube0_BoxMin.xyz - world, world - derud_SpecCube0_BoxMax.xyz), vec3(0.0));
    float weight = 1.0 - clamp(length(outside) / derud_SpecCube1_ProbePosition.w, 0.0, 1.0);
    fragColor = vec4(texture(derud_SpecCube0, r).rgb * texture(_CameraGBufferTexture1, uv).rgb, weight);
}
#endif
#endif
