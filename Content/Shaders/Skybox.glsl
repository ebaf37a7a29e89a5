#version 300 es
// The skyboxes: SIX_SIDED with FACE_FRONT .. FACE_DOWN samples that face's texture by the box's
// texture coordinate, CUBEMAP samples _Tex by the sphere's direction. The tint is scaled by 2 so
// that its default grey leaves the texture as it is; the exposure multiplies the result.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 texcoord;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    texcoord = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Tint;
uniform float _Exposure;
in vec3 texcoord;
out vec4 fragColor;
#if defined(CUBEMAP)
uniform samplerCube _Tex;
vec4 Sky() { return texture(_Tex, texcoord); }
#elif defined(FACE_FRONT)
uniform sampler2D _FrontTex;
vec4 Sky() { return texture(_FrontTex, texcoord.xy); }
#elif defined(FACE_BACK)
uniform sampler2D _BackTex;
vec4 Sky() { return texture(_BackTex, texcoord.xy); }
#elif defined(FACE_LEFT)
uniform sampler2D _LeftTex;
vec4 Sky() { return texture(_LeftTex, texcoord.xy); }
#elif defined(FACE_RIGHT)
uniform sampler2D _RightTex;
vec4 Sky() { return texture(_RightTex, texcoord.xy); }
#elif defined(FACE_UP)
uniform sampler2D _UpTex;
vec4 Sky() { return texture(_UpTex, texcoord.xy); }
#else
uniform sampler2D _DownTex;
vec4 Sky() { return texture(_DownTex, texcoord.xy); }
#endif
void main()
{
    vec4 sky = Sky();
    fragColor = vec4(sky.rgb * _Tint.rgb * 2.0 * _Exposure, 1.0);
}
#endif
