#version 300 es
// Particle quads and meshes: the texture (first coordinate set) times the vertex colour times
// the material's tint.
// The same tinted vertex stage as Font.glsl's, kept here since Font.glsl is built from suites'
// own shader folders, where an #include would not resolve.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
out vec4 color;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    color = _glesColor * _Color;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 color;
in vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, uv) * color;
}
#endif
