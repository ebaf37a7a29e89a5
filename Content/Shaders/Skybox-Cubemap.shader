// A sky from one cube map, looked up by direction on the generated sphere around the camera,
// tinted and exposed.
Shader "Skybox/Cubemap" {
    Properties {
        _Tint ("Tint Color", Color) = (0.5, 0.5, 0.5, 0.5)
        _Exposure ("Exposure", Range(0, 8)) = 1
        _Tex ("Cubemap", Cube) = "grey" {}
    }
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" "PreviewType" = "Skybox" }
        Pass {
            ZWrite Off ZTest LEqual Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
