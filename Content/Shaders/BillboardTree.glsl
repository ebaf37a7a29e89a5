#version 300 es
// Terrain tree billboards from the imposter atlas (see BillboardTree.shader).
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
out vec2 uv;
out vec4 tint;
void main()
{
    vec3 position = _glesVertex.xyz;
    vec2 offset = position.xz - _TreeBillboardCameraPos.xz;
    // Beyond the tree distance the quad collapses to its root.
    float keep = dot(offset, offset) > _TreeBillboardDistances.x ? 0.0 : 1.0;
    vec3 right = normalize(vec3(_TreeBillboardCameraRight.x, 0.0, _TreeBillboardCameraRight.z));
    position += (right * _glesMultiTexCoord1.x + vec3(0.0, _glesMultiTexCoord1.y, 0.0)) * keep;
    gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
    uv = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
    tint = _glesColor;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
in vec4 tint;
out vec4 fragColor;
void main()
{
    vec4 color = texture(_MainTex, uv) * tint;
    if (color.a < 0.5)
        discard;
    fragColor = vec4(color.rgb, 1.0);
}
#endif
