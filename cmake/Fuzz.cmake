# The fuzz build (`make fuzz`, folder build-fuzz): clang with libFuzzer, AddressSanitizer and
# UBSan over every file, the engine's allocators in their system-allocator mode so that the
# sanitizer sees each engine block on its own.
#
# Every <module>/Fuzz/*Fuzzer.cpp becomes a harness executable of that name, linked with its
# module (and what the module depends on); its seeds and reproducers live in
# <module>/Fuzz/corpus/<harness>/. The harnesses are listed, one "name executable corpus" a
# line, in derud-fuzzers.txt for scripts/run-fuzz.sh. Target `fuzzers` builds them all.
#
# Included from the top level only with DERUD_FUZZ on, before the folders are added, so the
# flags reach every target.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DERUD_FUZZ needs clang (libFuzzer): configure with CC=clang-14 CXX=clang++-14")
endif()

# Coverage for the fuzzer everywhere; the fuzzer's main only in the harnesses. UBSan findings
# stop the run, so each one is kept as a reproducer.
add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
# Third-party header code whose sanitizer findings are not ours (cmake/fuzz-ignorelist.txt, each
# entry with its reason), for every target: the headers are compiled into whichever module
# includes them (the JSON parser reaches the content builder through the description reader, the
# shader builder and the script runtime's JSON serialization alike).
# ccache (4.7) does not hash the list's content, and the worktrees share one cache: the
# compilers read a copy named after the list's hash, so a changed list is a changed compiler
# option (a cache miss) rather than objects built under the old list. (A definition would not
# do: ccache leaves preprocessor options out when the preprocessed text is unchanged.)
set(DERUD_FUZZ_IGNORELIST_SOURCE ${CMAKE_SOURCE_DIR}/cmake/fuzz-ignorelist.txt)
file(SHA1 ${DERUD_FUZZ_IGNORELIST_SOURCE} ignorelistHash)
set(DERUD_FUZZ_IGNORELIST ${CMAKE_BINARY_DIR}/fuzz-ignorelist-${ignorelistHash}.txt)
configure_file(${DERUD_FUZZ_IGNORELIST_SOURCE} ${DERUD_FUZZ_IGNORELIST} COPYONLY)
add_compile_options(-fsanitize-ignorelist=${DERUD_FUZZ_IGNORELIST})
# clang does not inline the 16-byte compare-and-swap of Runtime/Threads from a function's
# target attribute alone (gcc does); without the flag it calls a libatomic function.
add_compile_options(-mcx16)
add_link_options(-fsanitize=address,undefined)
add_compile_definitions(DERUD_SYSTEM_ALLOCATOR)

add_custom_target(fuzzers)

# The build steps that run our own tools under AddressSanitizer (the data builder starts the
# script runtime, whose stack copies need the address build's suppressions) get them as the
# address build's do, with the runtime options every address-built process runs with (the
# top-level CMakeLists.txt); scripts/run-fuzz.sh gives them to the harnesses.
set(DERUD_TOOL_LAUNCHER ${CMAKE_COMMAND} -E env
    "ASAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/asan-suppressions.txt:print_suppressions=0:${derud_asan_runtime_options}"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan-suppressions.txt:print_suppressions=0")

function(derud_fuzz_harnesses)
    get_property(modules GLOBAL PROPERTY DERUD_MODULES)
    set(listing "")
    foreach(m ${modules})
        get_property(dir GLOBAL PROPERTY DERUD_DIR_${m})
        file(GLOB harnesses CONFIGURE_DEPENDS ${dir}/Fuzz/*Fuzzer.cpp)
        foreach(source ${harnesses})
            get_filename_component(name ${source} NAME_WE)
            add_executable(${name} EXCLUDE_FROM_ALL ${source})
            derud_link_modules(${name} ${m})
            target_link_options(${name} PRIVATE -fsanitize=fuzzer)
            add_dependencies(fuzzers ${name})
            string(APPEND listing "${name} $<TARGET_FILE:${name}> ${dir}/Fuzz/corpus/${name}\n")
        endforeach()
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/derud-fuzzers.txt CONTENT "${listing}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL derud_fuzz_harnesses)
