#version 300 es
// Depth only: the shadow-caster pass of opaque shaders, which the camera's depth texture is
// drawn with. The colour written is never read.
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
#endif
