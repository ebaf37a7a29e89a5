#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class ScriptingArguments;

// The access layer over the managed runtime: every engine file that touches script code does so
// through these functions, and only the files of this layer call the runtime itself.
//
// Threads: any thread the runtime knows (the main thread, a thread attached with
// scripting_thread_attach or Scripting::AttachScriptingThread). Lookups report absence by null or
// ScriptingMethod::Null and never raise; exceptions thrown by invoked script code come back in
// the out slot and are never logged here (except by the stack-trace steps, which say so).

// ---- Classes -------------------------------------------------------------------------------
ScriptingClass* scripting_class_from_name(ScriptingImage* image, const char* nameSpace, const char* name);
// The base class library first, then every loaded assembly (MonoManager::GetScriptingClass).
ScriptingClass* scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* name);
ScriptingClass* scripting_class_from_type(ScriptingType* type);
// The class a System.Type object stands for; null for null.
ScriptingClass* scripting_class_from_systemtypeinstance(ScriptingObject* systemType);
// The class's System.Type object; null for a null class.
ScriptingObject* scripting_class_get_object(ScriptingClass* klass);
ScriptingType* scripting_class_get_type(ScriptingClass* klass);
const char* scripting_class_get_name(ScriptingClass* klass);
const char* scripting_class_get_namespace(ScriptingClass* klass);
const char* scripting_class_get_assemblyname(ScriptingClass* klass);
ScriptingImage* scripting_class_get_image(ScriptingClass* klass);
ScriptingClass* scripting_class_get_parent(ScriptingClass* klass);
ScriptingClass* scripting_class_get_declaring_type(ScriptingClass* klass);
uint32_t scripting_class_get_flags(ScriptingClass* klass);
bool scripting_class_is_valuetype(ScriptingClass* klass);
bool scripting_class_is_enum(ScriptingClass* klass);
bool scripting_class_is_abstract(ScriptingClass* klass);
bool scripting_class_is_interface(ScriptingClass* klass);
// A generic definition (List`1 itself).
bool scripting_class_is_generic(ScriptingClass* klass);
// A generic instance (List<int>).
bool scripting_class_is_inflated(ScriptingClass* klass);
ScriptingType* scripting_class_enum_basetype(ScriptingClass* klass);
int scripting_class_instance_size(ScriptingClass* klass);
int scripting_class_array_element_size(ScriptingClass* klass);
int scripting_array_element_size(ScriptingClass* arrayClass);
// Interfaces count: an implemented interface is a base here.
bool scripting_class_is_subclass_of(ScriptingClass* klass, ScriptingClass* candidateBase);
// The class chain only.
bool scripting_class_has_parent(ScriptingClass* klass, ScriptingClass* base);
bool scripting_class_has_attribute(ScriptingClass* klass, ScriptingClass* attributeClass);
// Appends what the class itself declares, in the runtime's order.
void scripting_class_get_methods(ScriptingClass* klass, std::vector<ScriptingMethod>& out);
void scripting_class_get_fields(ScriptingClass* klass, std::vector<ScriptingField*>& out);
ScriptingField* scripting_class_get_field_from_name(ScriptingClass* klass, const char* name);
// argumentCount -1 accepts any count.
ScriptingMethod scripting_class_get_method_from_name(ScriptingClass* klass, const char* name, int argumentCount);
ScriptingMethod scripting_class_get_method_from_name_filter(ScriptingClass* klass, const char* name, int argumentCount,
                                                            int filter);
ScriptingImage* scripting_get_corlib();
const char* scripting_image_get_name(ScriptingImage* image);

// ---- Fields, types, methods ----------------------------------------------------------------
const char* scripting_field_get_name(ScriptingField* field);
uint32_t scripting_field_get_flags(ScriptingField* field);
ScriptingClass* scripting_field_get_parent(ScriptingField* field);
// Byte offset of the field inside an instance, header included (the runtime's figure).
int scripting_field_get_offset(ScriptingField* field);
ScriptingType* scripting_field_get_type(ScriptingField* field);
bool scripting_field_has_attribute(ScriptingClass* klass, ScriptingField* field, ScriptingClass* attributeClass);
// The runtime's type-kind code (its MONO_TYPE_* numbering).
int scripting_type_get_type(ScriptingType* type);
// Newly allocated; free with scripting_free.
char* scripting_type_get_name(ScriptingType* type);
ScriptingClass* scripting_type_get_class_or_element_class(ScriptingType* type);
// The element class of an array class (T of T[]); the class itself for any other class.
ScriptingClass* scripting_class_get_element_class(ScriptingClass* klass);
void scripting_free(void* runtimeAllocated);

const char* scripting_method_get_name(ScriptingMethod method);
ScriptingClass* scripting_method_get_class(ScriptingMethod method);
int scripting_method_get_argument_count(ScriptingMethod method);
ScriptingType* scripting_method_get_nth_argumenttype(ScriptingMethod method, int index);
ScriptingType* scripting_method_get_returntype(ScriptingMethod method);
bool scripting_method_is_instance(ScriptingMethod method);
// An extern method whose body is an internal call.
bool scripting_method_is_internal_call(ScriptingMethod method);
bool scripting_method_has_attribute(ScriptingMethod method, ScriptingClass* attributeClass);
// True for an open generic method definition (void M<T>()).
bool scripting_method_is_generic_definition(ScriptingMethod method);
// "Namespace.Class::Name(ParamType,...)", the form internal calls are registered under.
std::string scripting_method_get_full_name(ScriptingMethod method, bool withSignature);
ScriptingMethod scripting_produce_method_from_backend(void* runtimeMethod);

// Invokes with the argument block's pointer entries; `*exception` receives what the script threw
// (null otherwise). Value-type results come back boxed; methods without a result give null.
ScriptingObject* scripting_method_invoke(ScriptingMethod method, ScriptingObject* target, ScriptingArguments& arguments,
                                         ScriptingException** exception);
// With convertArguments the entries are taken as objects (boxed values) and converted to the
// parameter types by the runtime; otherwise as scripting_method_invoke.
ScriptingObject* scripting_invoke_method(ScriptingMethod method, ScriptingObject* target, ScriptingArguments& arguments,
                                         ScriptingException** exception, bool convertArguments);
// The plain form the layer itself uses: `arguments` as the runtime takes them.
ScriptingObject* scripting_invoke_raw(ScriptingMethod method, ScriptingObject* target, void** arguments,
                                      ScriptingException** exception);
// An instance method without parameters or result through an entry compiled for it (kept per
// method); `*exception` receives what it threw. False, with nothing called, off the main thread
// or for a method of another shape: the caller then invokes it the general way.
bool scripting_invoke_void_entry(ScriptingMethod method, ScriptingObject* target, ScriptingException** exception);

// ---- Objects, strings, arrays --------------------------------------------------------------
// Allocates without running any constructor.
ScriptingObject* scripting_object_new(ScriptingClass* klass);
// Runs the default constructor with an exception slot; an exception it throws is logged (as
// RuntimeObjectInitLogException does). The runtime's own entry for this would end the process on
// a throwing constructor, so it is never used.
void scripting_object_init(ScriptingObject* object);
// Runs the default constructor; what it throws lands in *exception (null otherwise). A class
// without a default constructor is left as allocated.
void scripting_object_invoke_default_constructor(ScriptingObject* object, ScriptingException** exception);
ScriptingClass* scripting_object_get_class(ScriptingObject* object);
// What the object's header points at: the same for every object of one class (the engine runs
// one domain), different between classes, read without a call into the runtime.
const void* scripting_object_get_class_key(ScriptingObject* object);
ScriptingMethod scripting_object_get_virtual_method(ScriptingObject* object, ScriptingMethod method);
ScriptingObject* scripting_value_box(ScriptingClass* klass, void* value);
void* scripting_object_unbox(ScriptingObject* boxed);
// Whether the object is an instance of the class (or derived, or implementing it).
bool scripting_object_is_instance_of(ScriptingObject* object, ScriptingClass* klass);
ScriptingArray* scripting_cast_object_to_array(ScriptingObject* object);

ScriptingString* scripting_string_new(const char* utf8);
ScriptingString* scripting_string_new(const char* utf8, unsigned byteCount);
ScriptingString* scripting_string_new_utf16(const uint16_t* units, int unitCount);
// UTF-16 code units; 0 for null.
int scripting_string_length(ScriptingString* string);
// The address of the string's UTF-16 code units: valid only while the string cannot move (pinned
// by a handle, or reached from the native stack within one call). Not for null.
const uint16_t* scripting_string_chars(ScriptingString* string);
// Copies the string's scripting_string_length UTF-16 code units into `units` (nothing for null).
void scripting_string_copy_utf16(ScriptingString* string, uint16_t* units);
// Empty text for null.
std::string scripting_cpp_string_for(ScriptingString* string);
// The UTF-8 text and a terminator written into `buffer` when the string has at most
// capacity / 4 - 1 code units (so any text fits): the byte count; else -1 and nothing written.
// Null is the empty text. For hot paths that should not allocate.
int scripting_string_to_utf8_buffer(ScriptingString* string, char* buffer, int capacity);

// The element size arguments are not used: the runtime knows them from the class.
ScriptingArray* scripting_array_new(ScriptingClass* elementClass, int elementSize, uintptr_t length);
ScriptingArray* scripting_array_new_2d(ScriptingClass* elementClass, int elementSize, uintptr_t length0, uintptr_t length1);
ScriptingArray* scripting_array_new_3d(ScriptingClass* elementClass, int elementSize, uintptr_t length0, uintptr_t length1,
                                       uintptr_t length2);
ScriptingClass* scripting_array_class_get(ScriptingClass* elementClass, int rank);
// Total element count (all dimensions). Not for null.
uintptr_t scripting_array_length(ScriptingArray* array);
// 0 for null.
uintptr_t scripting_array_length_safe(ScriptingArray* array);
uintptr_t GetScriptingArraySize(ScriptingArray* array);
// The array's rank and the length of one dimension (0 for a dimension the array lacks).
int scripting_array_rank(ScriptingArray* array);
uintptr_t scripting_array_dimension_length(ScriptingArray* array, int dimension);
// Address of element `index` (row-major over all dimensions), from the runtime: never a layout
// constant. No bounds check; the address is valid until the array moves (pin it or stay on the
// stack). Reference elements are never written through it: use scripting_array_set_ref.
void* scripting_array_element_ptr(ScriptingArray* array, uintptr_t index, int elementSize);
// Stores a reference into an element slot through the collector's write barrier.
void scripting_array_set_ref(ScriptingArray* array, uintptr_t index, ScriptingObject* value);
ScriptingObject* scripting_array_get_ref(ScriptingArray* array, uintptr_t index);
// Copies a record (the unboxed value of the value type `valueClass`, which must be the array's
// element type) into element `index` through the collector's write barrier, so the references
// the record holds are seen by the next collection: the way to fill an array of records that
// hold strings or objects. `value` is the record's bytes, e.g. scripting_object_unbox of a box.
void scripting_array_set_value(ScriptingArray* array, uintptr_t index, ScriptingClass* valueClass, const void* value);
// Stores a reference into a field of an object through the write barrier.
void scripting_object_set_ref_field(ScriptingObject* object, ScriptingField* field, ScriptingObject* value);
ScriptingObject* scripting_object_get_ref_field(ScriptingObject* object, ScriptingField* field);
// Copies a value field in or out (size from the runtime).
void scripting_field_get_value(ScriptingObject* object, ScriptingField* field, void* out);
void scripting_field_set_value(ScriptingObject* object, ScriptingField* field, void* value);
// Copies a static field's value out (runs the class's static constructor first if needed).
void scripting_field_static_get_value(ScriptingField* field, void* out);

// ---- Garbage collection, threads -----------------------------------------------------------
// Strong, pinned handles (scripting_gchandle_new, _get_target, _free, _count) are declared in
// ScriptingGCHandle.h, which the object model includes on its own.
// A weak handle (does not keep the object alive; the target reads null once collected).
ScriptingGCHandle scripting_gchandle_new_weak(ScriptingObject* object);
// A weak handle whose target stays readable while the object waits for its finalizer, and reads
// null only once the finalizer has run: native code that races the finalizer for the object can
// still reach it.
ScriptingGCHandle scripting_gchandle_new_weak_through_finalizer(ScriptingObject* object);
// Collects everything; the generation is ignored (one generation as far as the engine cares).
void scripting_gc_collect(int generation);
int scripting_gc_maxgeneration();

ScriptingDomain* scripting_domain_get();
// The calling thread's runtime record, or null when the runtime does not know the thread. Safe
// on any thread (it asks the domain, not the runtime's thread object, which would register).
ScriptingThread* scripting_thread_current();
bool scripting_thread_is_known();
// Attach and detach pair on the calling thread. Attaching a thread the runtime already knows
// (the main thread among them) returns its record and attaches nothing; detaching undoes only
// an attach this function made on the calling thread (nested attaches count), so the main
// thread is never detached. An attached thread runs engine code in the runtime's GC-safe state,
// as the main thread does; after the last detach the runtime no longer knows the thread.
ScriptingThread* scripting_thread_attach(ScriptingDomain* domain);
void scripting_thread_detach(ScriptingThread* thread);

// ---- Stack traces --------------------------------------------------------------------------
// One walk of the calling thread's script frames, innermost first: the frames the class
// library's StackTrace shows (methods, dynamic methods and managed-to-native wrappers; other
// wrappers are passed over). The first `skip` of them are left out; at most `capacity` are
// written: the runtime's method and the frame's native offset, and with ilOffsets its IL offset
// (a slower walk that reads each frame's line table). Returns how many frames there are after the
// skipped ones (more than capacity: walk again with more room). sawDynamicMethod (may be null)
// tells whether a written frame is a dynamic method's: those are freed once collected and a new
// one may take an old one's place, so the runtime's method does not name them for good. A thread
// the runtime knows, in an internal call.
int scripting_stack_walk(int skip, void** methods, int32_t* nativeOffsets, int32_t* ilOffsets, int capacity,
                         bool* sawDynamicMethod);
// A walked frame's method as the class library's frame gives it (its reflection object).
ScriptingObject* scripting_stack_frame_method(void* method);
// A walked frame's source file and line from the method's debug information; false (file empty,
// line 0) where there is none.
bool scripting_stack_frame_location(void* method, int32_t nativeOffset, int32_t ilOffset, std::string& file, int& line);
void scripting_stack_trace_info_for(ScriptingException* exception, StackTraceInfo& info);
// The log pipeline's preprocessor (registered by MonoManager::AwakeFromLoad).
void ExtractStacktrace(const DerudStr& condition, DerudStr& strippedStackTrace, DerudStr& stackTrace, int errorNumber,
                       DerudStr& file, int& line, int mode, int instanceID);
void PostprocessStacktrace(const char* stackTrace, std::string& out);
// Enters the stack-trace steps' own script method table among the module tables, so that every
// fill of the script class tables fills it (MonoManager::AwakeFromLoad, before its fill).
void SetupStackTraceScriptingMethods();
// Array of base-library strings, one per input (byte length kept: embedded NULs survive).
ScriptingArray* StringVectorToScripting(const std::vector<std::string>& strings);

// ---- Exceptions into script code -----------------------------------------------------------
// Builds an exception object of the class (by namespace and name in the image) with a message.
ScriptingException* scripting_exception_new(ScriptingImage* image, const char* nameSpace, const char* name,
                                            const char* message);
ScriptingException* scripting_exception_argument_null(const char* parameterName);
// Makes the exception pending on the calling thread: it is thrown into the calling script code
// when the current internal call returns. Native frames unwind normally (destructors run), so
// the caller must return right after.
void scripting_raise_exception_pending(ScriptingException* exception);
// The class name of a script object (for messages).
const char* scripting_object_get_class_name(ScriptingObject* object);
