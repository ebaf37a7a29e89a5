// A sky of six textures, one per side of the box around the camera: pass i draws face i of the
// generated box (+Z, -Z, +X, -X, +Y, -Y), tinted and exposed. No lit pass: drawn face by face.
Shader "Skybox/6 Sided" {
    Properties {
        _Tint ("Tint Color", Color) = (0.5, 0.5, 0.5, 0.5)
        _Exposure ("Exposure", Range(0, 8)) = 1
        _FrontTex ("Front [+Z]", 2D) = "grey" {}
        _BackTex ("Back [-Z]", 2D) = "grey" {}
        _LeftTex ("Left [+X]", 2D) = "grey" {}
        _RightTex ("Right [-X]", 2D) = "grey" {}
        _UpTex ("Up [+Y]", 2D) = "grey" {}
        _DownTex ("Down [-Y]", 2D) = "grey" {}
    }
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" "PreviewType" = "Skybox" }
        Pass {
            ZWrite Off ZTest LEqual Cull Off
            @PROGRAMS@
        }
        Pass {
            ZWrite Off ZTest LEqual Cull Off
            @PROGRAMS@
        }
        Pass {
            ZWrite Off ZTest LEqual Cull Off
            @PROGRAMS@
        }
        Pass {
            ZWrite Off ZTest LEqual Cull Off
            @PROGRAMS@
        }
        Pass {
            ZWrite Off ZTest LEqual Cull Off
            @PROGRAMS@
        }
        Pass {
            ZWrite Off ZTest LEqual Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
