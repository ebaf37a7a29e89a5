// A second pass only quality levels with soft vegetation may draw.
Shader "Test/SoftVegetationPass" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Pass {
            ZTest Always ZWrite Off Cull Off
            @PROGRAMS@
        }
        Pass {
            Tags { "RequireOptions" = "SoftVegetation" }
            ZTest Always ZWrite Off Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
