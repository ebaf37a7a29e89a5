#ifdef DYNAMICLIGHTMAP_ON
in vec4 _glesMultiTexCoord2;
uniform vec4 derud_DynamicLightmapST;
out vec2 dynamicLightmapUV;
#endif
