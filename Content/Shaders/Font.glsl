#version 300 es
// Font texture alpha times vertex colour times _Color (the glyph's colour comes from neither
// texture channel).
// The same tinted vertex stage as Particles.glsl's: suites build this file from their own shader
// folders, where the shader build's #include would not find a shared part.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
out vec4 color;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor * _Color; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 color;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = vec4(color.rgb, color.a * texture(_MainTex, uv).a); }
#endif
