#version 300 es
// Texture times vertex colour, doubled as the GUI's colours are stored at half.
// The same vertex stage as LightSprites.glsl's: suites build this file from their own shader
// folders, where the shader build's #include would not find a shared part.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 color;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = 2.0 * texture(_MainTex, uv) * color; }
#endif
