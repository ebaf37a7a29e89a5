#version 300 es
// Vertex i of instance n: a right triangle in quarter n of clip space (left to right, bottom to
// top), its corners at the quarter's bottom left, bottom right and top left.
#ifdef VERTEX
void main()
{
    vec2 quarter = vec2(float(gl_InstanceID % 2), float(gl_InstanceID / 2)) - 1.0;
    vec2 corner = vec2(gl_VertexID == 1 ? 1.0 : 0.0, gl_VertexID == 2 ? 1.0 : 0.0);
    gl_Position = vec4(quarter + corner * 0.9 + 0.05, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
