// Drawn in place of every shader that cannot run: one unlit solid colour, no state to fail.
Shader "Hidden/InternalErrorShader" {
    SubShader {
        Pass {
            ZWrite On
            Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
