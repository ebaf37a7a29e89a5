#version 300 es
// Vertex colour times colour property: clears and immediate-mode lines.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
in vec4 color;
out vec4 fragColor;
void main() { fragColor = color * _Color; }
#endif
