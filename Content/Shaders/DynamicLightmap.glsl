// The realtime GI's indirect light at a fragment (included by the lit shaders' fragment
// stages; the vertex stage writes dynamicLightmapUV: the third UV set placed by
// derud_DynamicLightmapST). With DYNAMICLIGHTMAP_ON the object's atlas is RGBM of range
// derud_DynamicLightmap_HDR.x, its decoded light raised to derud_DynamicLightmap_HDR.y (1 / 2.2 in a
// gamma frame). With DIRLIGHTMAP_COMBINED the directional output (the dominant incoming direction,
// biased, and in alpha how much of the light comes from it) darkens the share of that light a
// surface turned away from it would not receive; it never brightens, so a flat surface facing the
// light keeps the irradiance the solver gathered for it.
#ifdef DYNAMICLIGHTMAP_ON
uniform sampler2D derud_DynamicLightmap;
uniform vec4 derud_DynamicLightmap_HDR;
#ifdef DIRLIGHTMAP_COMBINED
uniform sampler2D derud_DynamicDirectionality;
#endif
in vec2 dynamicLightmapUV;
vec3 DynamicLightmapIrradiance(vec3 n)
{
    vec4 rgbm = texture(derud_DynamicLightmap, dynamicLightmapUV);
    vec3 irradiance = pow(derud_DynamicLightmap_HDR.x * rgbm.a * rgbm.rgb, vec3(derud_DynamicLightmap_HDR.y));
#ifdef DIRLIGHTMAP_COMBINED
    vec4 direction = texture(derud_DynamicDirectionality, dynamicLightmapUV);
    irradiance *= 1.0 - direction.w * (1.0 - max(dot(n, direction.xyz * 2.0 - 1.0), 0.0));
#endif
    return irradiance;
}
#endif
