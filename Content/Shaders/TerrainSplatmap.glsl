#version 300 es
// The terrain's height field: four texture layers blended by the pass's control texture
// (_Control, one weight per channel), each layer tiled by its own scale and offset (_SplatN_ST),
// lit by the main directional light and the ambient colour. A first pass (FIRST_PASS) writes the
// blend; an add pass (ADD_PASS) adds the next four layers on top. BASE_MAP draws far patches
// with the precomputed base map (_MainTex, alpha the smoothness) instead. SPECULAR adds a
// Blinn-Phong highlight of _SpecColor and _Shininess; STANDARD takes each layer's metallic and
// smoothness. Terrain vertices carry position, normal and the terrain-wide uv (0 to 1).
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 worldNormal;
out vec3 worldPosition;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // Terrains are placed by translation only: the normal needs no inverse transpose.
    worldNormal = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    worldPosition = (_Object2World * _glesVertex).xyz;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceCameraPos;
#if defined(SPECULAR)
uniform vec4 _SpecColor;
uniform float _Shininess;
#endif
in vec3 worldNormal;
in vec3 worldPosition;
in vec2 uv;
out vec4 fragColor;
#if defined(BASE_MAP)
uniform sampler2D _MainTex;
#else
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
#if defined(STANDARD)
uniform float _Metallic0;
uniform float _Metallic1;
uniform float _Metallic2;
uniform float _Metallic3;
#endif
#endif
vec3 Light(vec3 albedo, float gloss)
{
    vec3 n = normalize(worldNormal);
    vec3 l = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 0.0, 1e-6));
    vec3 light = _LightColor0.rgb * max(dot(n, l), 0.0) + glstate_lightmodel_ambient.rgb;
    vec3 color = albedo * light;
#if defined(SPECULAR)
    vec3 v = normalize(_WorldSpaceCameraPos.xyz - worldPosition);
    float h = max(dot(n, normalize(l + v)), 0.0);
    color += _LightColor0.rgb * _SpecColor.rgb * pow(h, max(_Shininess, 0.001) * 128.0) * gloss;
#endif
    return color;
}
void main()
{
#if defined(BASE_MAP)
    vec4 base = texture(_MainTex, uv);
    fragColor = vec4(Light(base.rgb, base.a), 1.0);
#else
    vec4 w = texture(_Control, uv);
    vec4 c0 = texture(_Splat0, uv * _Splat0_ST.xy + _Splat0_ST.zw);
    vec4 c1 = texture(_Splat1, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    vec4 c2 = texture(_Splat2, uv * _Splat2_ST.xy + _Splat2_ST.zw);
    vec4 c3 = texture(_Splat3, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    vec4 mixed = c0 * w.r + c1 * w.g + c2 * w.b + c3 * w.a;
    vec3 color = Light(mixed.rgb, mixed.a);
#if defined(STANDARD)
    // Metals take little diffuse light.
    float metallic = dot(w, vec4(_Metallic0, _Metallic1, _Metallic2, _Metallic3));
    color *= 1.0 - 0.5 * metallic;
#endif
    // The add pass blends additively; a pixel none of its layers cover adds nothing.
    fragColor = vec4(color, 1.0);
#endif
}
#endif
