#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Native bodies of the internal calls of the script-side Vector3, Quaternion, Matrix4x4 and
// Mathf. Value types arrive by address with the script layouts (Vector3f, Quaternionf and
// Matrix4x4f match them field for field); results are written through the trailing reference.
// None of them raises: degenerate input gives the identity, zero or the fixed fall-backs.
// Pure functions of their arguments, callable from any thread; LookRotation logs for a zero
// forward vector.

void Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& a, const Vector3f& b, float t, Vector3f& value);
void Vector3_CUSTOM_INTERNAL_CALL_SlerpUnclamped(const Vector3f& a, const Vector3f& b, float t, Vector3f& value);
void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f& a, Vector3f& b);
void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f& a, Vector3f& b, Vector3f& c);
void Vector3_CUSTOM_INTERNAL_CALL_RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
    float maxMagnitudeDelta, Vector3f& value);

void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angleDegrees, const Vector3f& axis, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_AxisAngle(const Vector3f& axis, float angleRadians, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(const Vector3f& from, const Vector3f& to, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_SlerpUnclamped(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_Lerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_LerpUnclamped(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf& rotation, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf& rotation, Vector3f& value);
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f& euler, Quaternionf& value);
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf& q, Vector3f& axis, float& angle);

void Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f& m, Matrix4x4f& value);
bool Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f& m, Matrix4x4f& value);
void Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f& m, Matrix4x4f& value);
bool Matrix4x4_Get_Custom_PropIsIdentity(const Matrix4x4f& self);
float Matrix4x4_CUSTOM_INTERNAL_CALL_Determinant(const Matrix4x4f& m);
void Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
    Matrix4x4f& value);
void Matrix4x4_CUSTOM_INTERNAL_CALL_Ortho(float left, float right, float bottom, float top, float zNear, float zFar,
    Matrix4x4f& value);
void Matrix4x4_CUSTOM_INTERNAL_CALL_Perspective(float fov, float aspect, float zNear, float zFar, Matrix4x4f& value);

int Mathf_CUSTOM_ClosestPowerOfTwo(int value);
float Mathf_CUSTOM_GammaToLinearSpace(float value);
float Mathf_CUSTOM_LinearToGammaSpace(float value);
bool Mathf_CUSTOM_IsPowerOfTwo(int value);
int Mathf_CUSTOM_NextPowerOfTwo(int value);
float Mathf_CUSTOM_PerlinNoise(float x, float y);
std::uint16_t Mathf_CUSTOM_FloatToHalf(float value);
float Mathf_CUSTOM_HalfToFloat(std::uint16_t value);
