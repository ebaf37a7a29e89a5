#version 300 es
// Lambert lighting from _WorldSpaceLightPos0 (a direction for directional lights, w = 0) in
// _LightColor0, plus the ambient colour (with DYNAMICLIGHTMAP_ON the realtime GI's indirect light
// in its place, DynamicLightmap.glsl), over albedo texture times _Color.
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 worldNormal;
out vec2 uv;
#include "DynamicLightmapVertex.glsl"
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
#ifdef DYNAMICLIGHTMAP_ON
    dynamicLightmapUV = _glesMultiTexCoord2.xy * derud_DynamicLightmapST.xy + derud_DynamicLightmapST.zw;
#endif
    // Object-to-world keeps normals perpendicular under rotation and uniform scale, all the
    // app's renderers use (the device does not supply world-to-object yet).
    worldNormal = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
in vec3 worldNormal;
in vec2 uv;
out vec4 fragColor;
#include "DynamicLightmap.glsl"
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
#ifdef DYNAMICLIGHTMAP_ON
    vec3 light = _LightColor0.rgb * diffuse + DynamicLightmapIrradiance(normalize(worldNormal));
#else
    vec3 light = _LightColor0.rgb * diffuse + glstate_lightmodel_ambient.rgb;
#endif
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
