#version 300 es
// "Legacy Shaders/VertexLit": the lights of derud_VertexLightParams.x, in view space, summed at
// each vertex over the ambient (glstate_lightmodel_ambient). A light's w is 0 for a direction;
// its attenuation vector holds the spot's cosine and spread (-1 and 1 for other lights), the
// quadratic falloff and the squared range past which it gives nothing.
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 derud_VertexLightParams;
uniform vec4 derud_LightColor0, derud_LightColor1, derud_LightColor2, derud_LightColor3;
uniform vec4 derud_LightColor4, derud_LightColor5, derud_LightColor6, derud_LightColor7;
uniform vec4 derud_LightPosition0, derud_LightPosition1, derud_LightPosition2, derud_LightPosition3;
uniform vec4 derud_LightPosition4, derud_LightPosition5, derud_LightPosition6, derud_LightPosition7;
uniform vec4 derud_SpotDirection0, derud_SpotDirection1, derud_SpotDirection2, derud_SpotDirection3;
uniform vec4 derud_SpotDirection4, derud_SpotDirection5, derud_SpotDirection6, derud_SpotDirection7;
uniform vec4 derud_LightAtten0, derud_LightAtten1, derud_LightAtten2, derud_LightAtten3;
uniform vec4 derud_LightAtten4, derud_LightAtten5, derud_LightAtten6, derud_LightAtten7;
out vec3 vertexLight;
vec3 Shade(vec3 position, vec3 normal, vec4 color, vec4 lightPosition, vec4 spotDirection, vec4 atten)
{
    vec3 toLight = lightPosition.xyz - position * lightPosition.w;
    float lengthSq = max(dot(toLight, toLight), 1e-6);
    toLight *= inversesqrt(lengthSq);
    float a = 1.0;
    if (lightPosition.w != 0.0)
    {
        a = lengthSq > atten.w ? 0.0 : 1.0 / (1.0 + lengthSq * atten.z);
        a *= clamp((max(dot(toLight, spotDirection.xyz), 0.0) - atten.x) * atten.y, 0.0, 1.0);
    }
    return color.rgb * max(dot(normal, toLight), 0.0) * a;
}
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 p = (glstate_matrix_modelview0 * _glesVertex).xyz;
    vec3 n = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
    int count = int(derud_VertexLightParams.x);
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0;
    if (count > 0) light += Shade(p, n, derud_LightColor0, derud_LightPosition0, derud_SpotDirection0, derud_LightAtten0);
    if (count > 1) light += Shade(p, n, derud_LightColor1, derud_LightPosition1, derud_SpotDirection1, derud_LightAtten1);
    if (count > 2) light += Shade(p, n, derud_LightColor2, derud_LightPosition2, derud_SpotDirection2, derud_LightAtten2);
    if (count > 3) light += Shade(p, n, derud_LightColor3, derud_LightPosition3, derud_SpotDirection3, derud_LightAtten3);
    if (count > 4) light += Shade(p, n, derud_LightColor4, derud_LightPosition4, derud_SpotDirection4, derud_LightAtten4);
    if (count > 5) light += Shade(p, n, derud_LightColor5, derud_LightPosition5, derud_SpotDirection5, derud_LightAtten5);
    if (count > 6) light += Shade(p, n, derud_LightColor6, derud_LightPosition6, derud_SpotDirection6, derud_LightAtten6);
    if (count > 7) light += Shade(p, n, derud_LightColor7, derud_LightPosition7, derud_SpotDirection7, derud_LightAtten7);
    vertexLight = light;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
in vec3 vertexLight;
out vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * vertexLight, 1.0); }
#endif
