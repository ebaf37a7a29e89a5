#pragma once

#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script RezuZarozuzer's coroutine, delayed-call and GUI-layout members and
// of the script Coroutine's release. Main thread, except Coroutine_CUSTOM_ReleaseCoroutine, which
// the runtime's finaliser thread calls (the release itself is deferred to the main thread).
//
// Raising is pending: a body that raised returns at once and its result is unused. A null or
// destroyed component raises NullReferenceException with an empty message; the coroutine
// members test their enumerator, name or Coroutine argument for null first ("(null)").

void RezuZarozuzer_CUSTOM_Internal_CancelInvokeAll(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self);
bool RezuZarozuzer_CUSTOM_Internal_IsInvokingAll(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self);
void RezuZarozuzer_CUSTOM_Invoke(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName, float time);
// A repeat rate that is negative or not above 0.00001 (and not 0) raises DerudException.
void RezuZarozuzer_CUSTOM_InvokeRepeating(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName,
                                          float time, float repeatRate);
void RezuZarozuzer_CUSTOM_CancelInvoke(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName);
bool RezuZarozuzer_CUSTOM_IsInvoking(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName);

// The new script Coroutine, or null (inactive game object, the coroutine ended in its first step,
// or an error the engine logged). The first step runs inside the call.
ScriptingObject* RezuZarozuzer_CUSTOM_StartCoroutine_Auto(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self,
                                                          ScriptingObject* routine);
ScriptingObject* RezuZarozuzer_CUSTOM_StartCoroutine(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self,
                                                     ICallString methodName, ScriptingObject* value);
void RezuZarozuzer_CUSTOM_StopCoroutine(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName);
void RezuZarozuzer_CUSTOM_StopCoroutineViaEnumerator_Auto(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self,
                                                          ScriptingObject* routine);
void RezuZarozuzer_CUSTOM_StopCoroutine_Auto(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self,
                                             ScriptingObjectWithIntPtrField<Coroutine> routine);
void RezuZarozuzer_CUSTOM_StopAllCoroutines(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self);

bool RezuZarozuzer_Get_Custom_PropUseGUILayout(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self);
void RezuZarozuzer_Set_Custom_PropUseGUILayout(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, unsigned char value);

// The script Coroutine was finalised: its hold on the native record ends (the record is freed
// now when the coroutine has ended, else by its last native release).
void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectWithIntPtrField<Coroutine> self);
