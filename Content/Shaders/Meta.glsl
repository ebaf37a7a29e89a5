#version 300 es
// The "META" pass of lit shaders: draws a surface into its lightmap's UV space for the realtime
// GI. derud_MetaVertexControl picks the UVs (x: the static lightmap's, second set, placed by
// derud_LightmapST; y: the dynamic one's, third set, placed by derud_DynamicLightmapST), mapped
// onto the target by the caller's [0, 1] orthographic projection. derud_MetaFragmentControl
// picks the output: x the albedo (gamma space, raised to 1 / boost, at most
// derud_MaxOutputValue), y the emission (linear, stored as sqrt(e / 97)). Alpha is coverage.
// TERRAIN: the terrain's base map drawn over its proxy quad (first coordinates only).
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
uniform mat4 glstate_matrix_mvp;
uniform vec4 derud_LightmapST;
uniform vec4 derud_DynamicLightmapST;
uniform vec4 derud_MetaVertexControl;
#if defined(TERRAIN)
in vec4 _glesMultiTexCoord0;
uniform vec4 _MainTex_ST;
out vec2 baseUV;
#endif
void main()
{
#if defined(TERRAIN)
    // A terrain's only coordinates are its own, which are those of both its lightmaps; the base
    // map's scale and offset pick the part of it the drawn chunk covers.
    vec2 staticUV = _glesMultiTexCoord0.xy, dynamicUV = _glesMultiTexCoord0.xy;
    baseUV = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#else
    vec2 staticUV = _glesMultiTexCoord1.xy, dynamicUV = _glesMultiTexCoord2.xy;
#endif
    vec2 uv = derud_MetaVertexControl.x > 0.5 ? staticUV * derud_LightmapST.xy + derud_LightmapST.zw
                                              : dynamicUV * derud_DynamicLightmapST.xy + derud_DynamicLightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 derud_MetaFragmentControl;
uniform float derud_OneOverOutputBoost;
uniform float derud_MaxOutputValue;
uniform float derud_UseLinearSpace;
out vec4 fragColor;
#if defined(TERRAIN)
uniform sampler2D _MainTex;
in vec2 baseUV;
#endif
void main()
{
    if (derud_MetaFragmentControl.x > 0.5)
    {
#if defined(TERRAIN)
        // The base map is a texture: sampled in gamma space whatever the project's colour space.
        vec3 albedo = texture(_MainTex, baseUV).rgb;
#else
        // A linear project's colours arrive linear: the albedo image is in gamma space.
        vec3 albedo = derud_UseLinearSpace > 0.5 ? pow(max(_Color.rgb, vec3(0.0)), vec3(1.0 / 2.2)) : _Color.rgb;
#endif
        albedo = min(pow(clamp(albedo, 0.0, 1.0), vec3(derud_OneOverOutputBoost)), vec3(derud_MaxOutputValue));
        fragColor = vec4(albedo, 1.0);
    }
    else
    {
#if defined(TERRAIN)
        vec3 emission = vec3(0.0);  // terrains give off no light
#else
        vec3 emission = derud_UseLinearSpace > 0.5 ? _EmissionColor.rgb : pow(max(_EmissionColor.rgb, vec3(0.0)), vec3(2.2));
#endif
        fragColor = vec4(sqrt(clamp(emission / 97.0, 0.0, 1.0)), 1.0);
    }
}
#endif
