#version 300 es
// The realtime GI's debug overlays. TEXTURE_UV shows a GI texture: its coordinates placed by the
// static (_StaticUV1 set) or dynamic lightmap scale-offset, RGBM-decoded when _Decode_HDR.x is
// above zero (rgb x x x alpha^y), raised to 2.2 with _ConvertToLinearSpace. Without it, a mesh's
// lightmap UVs are the positions (second set placed by derud_LightmapST with _StaticUV1, else
// the third by derud_DynamicLightmapST), mapped onto the overlay by the [0, 1] orthographic
// projection, in _Color.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
uniform mat4 glstate_matrix_mvp;
uniform vec4 derud_LightmapST;
uniform vec4 derud_DynamicLightmapST;
uniform float _StaticUV1;
#ifdef TEXTURE_UV
out vec2 uv;
#endif
void main()
{
    vec4 st = _StaticUV1 > 0.5 ? derud_LightmapST : derud_DynamicLightmapST;
#ifdef TEXTURE_UV
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy * st.xy + st.zw;
#else
    vec2 lightmapUV = _StaticUV1 > 0.5 ? _glesMultiTexCoord1.xy : _glesMultiTexCoord2.xy;
    gl_Position = glstate_matrix_mvp * vec4(lightmapUV * st.xy + st.zw, 0.0, 1.0);
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
out vec4 fragColor;
#ifdef TEXTURE_UV
uniform sampler2D _MainTex;
uniform vec4 _Decode_HDR;
uniform float _ConvertToLinearSpace;
in vec2 uv;
void main()
{
    vec4 texel = texture(_MainTex, uv);
    vec3 rgb = _Decode_HDR.x > 0.0 ? texel.rgb * (_Decode_HDR.x * pow(texel.a, _Decode_HDR.y)) : texel.rgb;
    if (_ConvertToLinearSpace > 0.5)
        rgb = pow(max(rgb, vec3(0.0)), vec3(2.2));
    fragColor = vec4(rgb, 1.0);
}
#else
uniform vec4 _Color;
void main() { fragColor = _Color; }
#endif
#endif
