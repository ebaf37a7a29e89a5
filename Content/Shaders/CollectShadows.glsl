#version 300 es
// The screen-space collect of "Hidden/Internal-PrePassCollectShadows": the full-screen quad's
// normal carries the view-space ray to the far plane, the depth texture how far along it the
// pixel lies. The cascade is chosen by view depth (_LightSplitsNear / _LightSplitsFar) or, with
// SHADOWS_SPLIT_SPHERES, by the first split sphere holding the point; the map is compared with
// SHADOWS_NATIVE (a comparison sampler) or by hand. PCF_5X5 takes a tent of 5 x 5 texels. The
// shadow fades out towards the end of the shadow distance (_LightShadowData), measured from the
// shadow sphere's centre with a stable fit (derud_ShadowFadeCenterAndType).
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
    ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 uv;
in vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
#ifdef SHADOWS_NATIVE
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 derud_ShadowSplitSpheres0;
uniform vec4 derud_ShadowSplitSpheres1;
uniform vec4 derud_ShadowSplitSpheres2;
uniform vec4 derud_ShadowSplitSpheres3;
uniform vec4 derud_ShadowSplitSqRadii;
uniform vec4 _LightShadowData;
uniform vec4 derud_ShadowFadeCenterAndType;
out vec4 fragColor;

float LinearEyeDepth01(float z)
{
    return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y);
}

vec4 CascadeWeights(vec3 world, float viewZ)
{
#ifdef SHADOWS_SPLIT_SPHERES
    vec3 d0 = world - derud_ShadowSplitSpheres0.xyz;
    vec3 d1 = world - derud_ShadowSplitSpheres1.xyz;
    vec3 d2 = world - derud_ShadowSplitSpheres2.xyz;
    vec3 d3 = world - derud_ShadowSplitSpheres3.xyz;
    vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    vec4 weights = vec4(lessThan(distances, derud_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    vec4 zNear = vec4(greaterThanEqual(vec4(viewZ), _LightSplitsNear));
    vec4 zFar = vec4(lessThan(vec4(viewZ), _LightSplitsFar));
    return zNear * zFar;
#endif
}

float CompareShadow(vec3 coord)
{
#ifdef SHADOWS_NATIVE
    return texture(_ShadowMapTexture, coord);
#else
    return coord.z <= texture(_ShadowMapTexture, coord.xy).r ? 1.0 : 0.0;
#endif
}

float SampleShadow(vec3 coord)
{
#ifdef PCF_5X5
    // A tent over 5 x 5 texels: each tap's weight falls off linearly from the centre.
    vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
    float sum = 0.0;
    float total = 0.0;
    for (int y = -2; y <= 2; ++y)
    {
        for (int x = -2; x <= 2; ++x)
        {
            float w = (3.0 - abs(float(x))) * (3.0 - abs(float(y)));
            sum += w * CompareShadow(vec3(coord.xy + vec2(float(x), float(y)) * texel, coord.z));
            total += w;
        }
    }
    return sum / total;
#else
    return CompareShadow(coord);
#endif
}

void main()
{
    float depth = LinearEyeDepth01(texture(_CameraDepthTexture, uv).r);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    vec4 weights = CascadeWeights(world, view.z);
    vec4 coord = (_World2Shadow * vec4(world, 1.0)) * weights.x + (_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                 (_World2Shadow2 * vec4(world, 1.0)) * weights.z + (_World2Shadow3 * vec4(world, 1.0)) * weights.w;
    float shadow = SampleShadow(coord.xyz);
    // Beyond every cascade nothing is shadowed.
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = mix(_LightShadowData.x, 1.0, shadow);
    // A stable fit's shadows end at the shadow sphere: they fade with the distance from its
    // centre (type 1), otherwise with the view depth.
    float fadeDistance = mix(view.z, distance(world, derud_ShadowFadeCenterAndType.xyz), derud_ShadowFadeCenterAndType.w);
    float fade = clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    fragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
