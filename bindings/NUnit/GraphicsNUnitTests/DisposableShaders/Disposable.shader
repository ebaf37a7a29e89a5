// A shader a test may destroy: loaded on its own, shared with no other test.
Shader "Test/Disposable" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Pass {
            ZTest Always ZWrite Off Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
