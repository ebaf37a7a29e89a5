#version 300 es
// One colour property over the whole primitive.
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Tint;
out vec4 fragColor;
void main() { fragColor = _Tint; }
#endif
