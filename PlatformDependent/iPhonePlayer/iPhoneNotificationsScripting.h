#pragma once

#include <string>

#include "Host/PropertyList/PropertyList.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Conversions between the notifications' Host dictionaries (user info) and script values:
// dictionaries become System.Collections.Hashtable, arrays and data System.Collections.ArrayList
// (data as boxed bytes), dates System.DateTime (ticks from 0001-01-01), numbers boxed by their
// type code ('c' Boolean, 'd' Double, 'f' Single, 'i' Int32, 'q' Int64; any other code null).
// Back: IDictionary, IList (a byte list as data), String, DateTime (taken to universal time),
// Int32, Int64, Single, Double, Boolean. Null conversions are left out of arrays and tables.
//
// The Try forms answer false for a value outside these kinds and raise nothing; the others raise
// the script exception "Invalid key/value type." into the calling script code (from the body of
// an internal call only) and answer null or false. Script references stay on the stack.
// Main thread, runtime started.

// The ticks (100 ns from 0001-01-01) of the reference date 2001-01-01 00:00:00.
constexpr long long kReferenceDateTicks = 631139040000000000LL;

bool TryIdToMono(const host::PlistValue& value, ScriptingObject*& out);
bool TryNSDictionaryToMono(const host::PlistValue* dictionary, ScriptingObject*& out);
// `out` is left as it was when the conversion fails; a null value converts to none.
bool TryMonoToId(ScriptingObject* value, host::PlistValue& out);
// A null dictionary converts to none (the user info cleared).
bool TryMonoToNSDictionary(ScriptingObject* dictionary, host::PlistValue& out);

// A missing dictionary gives an empty table.
ScriptingObject* NSDictionaryToMono(const host::PlistValue* dictionary);
ScriptingObject* IdToMono(const host::PlistValue& value);
bool MonoToNSDictionary(ScriptingObject* dictionary, host::PlistValue& out);
bool MonoToId(ScriptingObject* value, host::PlistValue& out);
std::string ScriptingStringToNSString(ScriptingString* string);
