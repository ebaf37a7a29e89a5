// Out-of-memory tests ask for sizes no system can give; the sanitizers' allocators must answer
// with null (as the system allocator does) instead of stopping the process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
