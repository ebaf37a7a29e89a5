# Module and test helpers shared by every folder.
#
# A module is one folder and one OBJECT library, compiled once. The engine's modules (every
# module outside Tools/) are linked once, into one shared library, derud_engine: every program
# and test executable links that library instead of relinking the engine's objects, so a change
# costs one engine link plus small executable links, however many executables there are. Objects
# in a shared library are never dropped, so static registrars survive, and modules may depend on
# each other in cycles (the foundation does: the memory manager logs, the log uses strings,
# strings allocate). A tool's own module (a folder under Tools/) is linked into the executables
# that name it.
#
#   derud_module(NAME <name> [DEPS <modules>...] [LIBS <system libraries>...] [TEST_LIBS <libraries>...]
#                [SOURCES ...])
#
# TEST_LIBS are linked into the module's tests and benchmarks only (independent references the
# tests compare against, benchmark anchors), never into the engine.
# Sources default to the folder's *.cpp. Tests/*.cpp become <name>Tests (GoogleTest, run by
# CTest), Benchmarks/*.cpp become <name>Benchmarks (Google Benchmark, run by `make bench`).
# DEPS states what the module's sources include; the dependency check (scripts/) holds it true.

# A test never writes the user's own folders: the per-user data, configuration and cache folders
# of every suite (persistent data, preferences, download cache, framework logs) lie in its work
# folder. Tests that need other values set them themselves.
function(derud_test_home test)
    set(home ${DERUD_TEST_WORK_DIR}/${test}/home)
    file(MAKE_DIRECTORY ${home}/data ${home}/config ${home}/cache)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 "XDG_DATA_HOME=${home}/data" "XDG_CONFIG_HOME=${home}/config" "XDG_CACHE_HOME=${home}/cache")
endfunction()

function(derud_module)
    cmake_parse_arguments(M "" "NAME" "DEPS;LIBS;TEST_LIBS;SOURCES" ${ARGN})
    if(NOT M_SOURCES)
        file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(M_SOURCES)
        add_library(${M_NAME} OBJECT ${M_SOURCES} ${headers})
        target_link_libraries(${M_NAME} PUBLIC derud_options ${M_LIBS})
    else()
        # A header-only module has no objects to link.
        add_library(${M_NAME} INTERFACE ${headers})
        target_link_libraries(${M_NAME} INTERFACE derud_options ${M_LIBS})
        set_property(GLOBAL PROPERTY DERUD_HEADER_ONLY_${M_NAME} TRUE)
    endif()
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/Tools/" tool_position)
    if(tool_position EQUAL 0)
        set_property(GLOBAL PROPERTY DERUD_TOOL_${M_NAME} TRUE)
    endif()
    set_property(GLOBAL APPEND PROPERTY DERUD_MODULES ${M_NAME})
    set_property(GLOBAL PROPERTY DERUD_DEPS_${M_NAME} ${M_DEPS})
    set_property(GLOBAL PROPERTY DERUD_LIBS_${M_NAME} ${M_LIBS})
    set_property(GLOBAL PROPERTY DERUD_TEST_LIBS_${M_NAME} ${M_TEST_LIBS})
    set_property(GLOBAL PROPERTY DERUD_DIR_${M_NAME} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# The modules needed to link `modules`: the modules themselves and everything they depend on.
function(derud_module_closure out)
    set(result "")
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending m)
        if(NOT m IN_LIST result)
            list(APPEND result ${m})
            get_property(deps GLOBAL PROPERTY DERUD_DEPS_${m})
            list(APPEND pending ${deps})
        endif()
    endwhile()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links `modules` into target: the engine library for engine modules, the objects and system
# libraries of tool modules. Resolved after the whole top level (deferred calls included) has
# run, once every module is known, so a folder may name a module that a later folder declares,
# and several calls for one target add up.
function(derud_link_modules target)
    set_property(GLOBAL APPEND PROPERTY DERUD_LINK_REQUESTS ${target})
    set_property(GLOBAL APPEND PROPERTY DERUD_LINK_REQUEST_${target} ${ARGN})
endfunction()

function(derud_resolve_links)
    get_property(requests GLOBAL PROPERTY DERUD_LINK_REQUESTS)
    list(REMOVE_DUPLICATES requests)
    foreach(target ${requests})
        derud_resolve_link(${target})
    endforeach()
endfunction()

function(derud_resolve_link target)
    get_property(modules GLOBAL PROPERTY DERUD_LINK_REQUEST_${target})
    derud_module_closure(closure ${modules})
    set(needs_engine FALSE)
    foreach(m ${closure})
        if(NOT TARGET ${m})
            message(FATAL_ERROR "${target} needs module '${m}', which does not exist")
        endif()
        get_property(tool GLOBAL PROPERTY DERUD_TOOL_${m})
        if(NOT tool)
            set(needs_engine TRUE)
            continue()
        endif()
        get_property(header_only GLOBAL PROPERTY DERUD_HEADER_ONLY_${m})
        if(NOT header_only)
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:${m}>)
        endif()
        get_property(libs GLOBAL PROPERTY DERUD_LIBS_${m})
        target_link_libraries(${target} PRIVATE ${libs})
    endforeach()
    if(needs_engine)
        target_link_libraries(${target} PRIVATE derud_engine)
    endif()
    target_link_libraries(${target} PRIVATE derud_options)
endfunction()

# The one engine library: the objects of every engine module and the system libraries they use
# (public, so executables compile against the same include folders).
function(derud_make_engine_library)
    get_property(modules GLOBAL PROPERTY DERUD_MODULES)
    add_library(derud_engine SHARED)
    set_target_properties(derud_engine PROPERTIES
        OUTPUT_NAME derud-engine
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
    foreach(m ${modules})
        get_property(tool GLOBAL PROPERTY DERUD_TOOL_${m})
        if(tool)
            continue()
        endif()
        get_property(header_only GLOBAL PROPERTY DERUD_HEADER_ONLY_${m})
        if(NOT header_only)
            target_sources(derud_engine PRIVATE $<TARGET_OBJECTS:${m}>)
        endif()
        get_property(libs GLOBAL PROPERTY DERUD_LIBS_${m})
        target_link_libraries(derud_engine PUBLIC ${libs})
    endforeach()
    target_link_libraries(derud_engine PUBLIC derud_options)
    # A function declared and called but never defined would otherwise link and end the process
    # with a symbol lookup error the first time it runs.
    # (Sanitizer runtimes of clang live in the executables, so those builds leave it out.)
    if(NOT DERUD_SANITIZE AND NOT DERUD_FUZZ)
        target_link_options(derud_engine PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# Modules whose test suites run script code on the script runtime.
set(DERUD_SCRIPT_RUNTIME_MODULES Scripting Bindings PlayerShell)

# The test framework's headers cost about a second of every test source's compile, over a
# third of an unoptimised test source's time: they are parsed once, into a header the first
# suite precompiles and every other suite reuses (all suites share the compile flags; the one
# define that differs per suite, the fuzz corpus folder, appears in no precompiled header).
function(derud_test_precompiled_headers target)
    get_property(host GLOBAL PROPERTY DERUD_TEST_PCH_HOST)
    if(host)
        target_precompile_headers(${target} REUSE_FROM ${host})
    else()
        target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
        set_property(GLOBAL PROPERTY DERUD_TEST_PCH_HOST ${target})
    endif()
endfunction()

# Called once after every folder is added: makes each module's test and benchmark executables.
function(derud_finalize)
    derud_make_engine_library()
    get_property(modules GLOBAL PROPERTY DERUD_MODULES)
    set(test_names "")
    foreach(m ${modules})
        get_property(dir GLOBAL PROPERTY DERUD_DIR_${m})
        get_property(test_libs GLOBAL PROPERTY DERUD_TEST_LIBS_${m})
        file(GLOB tests CONFIGURE_DEPENDS ${dir}/Tests/*.cpp)
        if(tests)
            add_executable(${m}Tests ${tests})
            # Test sources are compiled unoptimised: they take more than half of a cold build's
            # compile time, nearly half of it spent optimising test bodies that do little work
            # themselves; the engine code they call stays optimised in the engine library.
            target_compile_options(${m}Tests PRIVATE -O0)
            derud_link_modules(${m}Tests ${m})
            target_link_libraries(${m}Tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${test_libs})
            derud_test_precompiled_headers(${m}Tests)
            # The suites that run script code on the script runtime are built but not registered
            # under ThreadSanitizer, like the script suites (cmake/CSharp.cmake): the runtime's
            # collector hangs or races inside itself there.
            if(NOT (DERUD_SANITIZE STREQUAL "thread" AND m IN_LIST DERUD_SCRIPT_RUNTIME_MODULES))
                # Each suite runs in a folder of its own in the build, so what a test or the
                # runtime leaves in the working folder (crash dumps) never lands in the checkout.
                file(MAKE_DIRECTORY ${DERUD_TEST_WORK_DIR}/${m}Tests)
                add_test(NAME ${m}Tests
                         COMMAND ${m}Tests --gtest_output=xml:${DERUD_TEST_RESULTS}/${m}Tests.xml
                         WORKING_DIRECTORY ${DERUD_TEST_WORK_DIR}/${m}Tests)
                # A temporary folder of its own too: suites of several build folders run at once on
                # one machine, and a file name a test picks under /tmp would be shared by all.
                file(MAKE_DIRECTORY ${DERUD_TEST_WORK_DIR}/${m}Tests/tmp)
                set_property(TEST ${m}Tests APPEND PROPERTY ENVIRONMENT
                             "TEST_TMPDIR=${DERUD_TEST_WORK_DIR}/${m}Tests/tmp/"
                             "TMPDIR=${DERUD_TEST_WORK_DIR}/${m}Tests/tmp")
                derud_test_home(${m}Tests)
                list(APPEND test_names ${m}Tests)
            endif()
        endif()
        file(GLOB benches CONFIGURE_DEPENDS ${dir}/Benchmarks/*.cpp)
        if(benches)
            add_executable(${m}Benchmarks EXCLUDE_FROM_ALL ${benches})
            derud_link_modules(${m}Benchmarks ${m})
            target_link_libraries(${m}Benchmarks PRIVATE benchmark::benchmark benchmark::benchmark_main ${test_libs})
            add_dependencies(benchmarks ${m}Benchmarks)
            set_property(GLOBAL APPEND PROPERTY DERUD_BENCHMARKS ${m}Benchmarks)
        endif()
    endforeach()
    # Queued behind the deferred calls the folders registered, which may still add requests.
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL derud_resolve_links)
    # The test runner compares this list with the result files, so a suite that crashed before
    # writing its results counts as failed rather than missing.
    list(JOIN test_names "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/derud-test-suites.txt "${text}\n")
    get_property(bench_names GLOBAL PROPERTY DERUD_BENCHMARKS)
    list(JOIN bench_names "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/derud-benchmarks.txt "${text}\n")
endfunction()
