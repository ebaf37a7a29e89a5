#version 300 es
// The billboard expansion: position = instance position + tangent * (x - 0.5) * width + up *
// (y * height + bottom), both scaled by the instance's scales; the image is the one the angle
// between the camera and the billboard's own rotation falls in.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 derud_BillboardTangent;
uniform vec4 derud_BillboardCameraParams;
uniform vec4 derud_BillboardInfo;
uniform vec4 derud_BillboardSize;
uniform vec4 derud_BillboardImageTexCoords0;
uniform vec4 derud_BillboardImageTexCoords1;
uniform vec4 derud_BillboardImageTexCoords2;
uniform vec4 derud_BillboardImageTexCoords3;
out vec2 uv;
void main()
{
    vec2 corner = _glesMultiTexCoord0.xy;
    vec4 instance = _glesMultiTexCoord1;
    float width = derud_BillboardSize.x * instance.x;
    float height = derud_BillboardSize.y * instance.y;
    vec3 position = _glesVertex.xyz + derud_BillboardTangent.xyz * ((corner.x - 0.5) * width) +
                    vec3(0.0, corner.y * height + derud_BillboardSize.z * instance.y, 0.0);
    float angle = mod(derud_BillboardCameraParams.w + instance.z, 6.2831853);
    int image = int(floor(angle * derud_BillboardInfo.y)) % max(int(derud_BillboardInfo.x), 1);
    vec4 r = image == 0 ? derud_BillboardImageTexCoords0 :
             image == 1 ? derud_BillboardImageTexCoords1 :
             image == 2 ? derud_BillboardImageTexCoords2 : derud_BillboardImageTexCoords3;
    uv = r.xy + corner * r.zw;
    gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
