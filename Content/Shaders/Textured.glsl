#version 300 es
// Texture times colour property: the blit and the immediate-mode GUI textures.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv) * _Color; }
#endif
