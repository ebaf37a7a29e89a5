# Module and test helpers shared by every folder.
#
# A module is one folder and one OBJECT library: its objects are always linked whole, so
# static registrars survive and modules may depend on each other in cycles (the foundation
# does: the memory manager logs, the log uses strings, strings allocate). Executables take the
# objects of a module and of every module it depends on, transitively.
#
#   derud_module(NAME <name> [DEPS <modules>...] [LIBS <system libraries>...] [SOURCES ...])
#
# Sources default to the folder's *.cpp. Tests/*.cpp become <name>Tests (GoogleTest, run by
# CTest), Benchmarks/*.cpp become <name>Benchmarks (Google Benchmark, run by `make bench`).

function(derud_module)
    cmake_parse_arguments(M "" "NAME" "DEPS;LIBS;SOURCES" ${ARGN})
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
    set_property(GLOBAL APPEND PROPERTY DERUD_MODULES ${M_NAME})
    set_property(GLOBAL PROPERTY DERUD_DEPS_${M_NAME} ${M_DEPS})
    set_property(GLOBAL PROPERTY DERUD_LIBS_${M_NAME} ${M_LIBS})
    set_property(GLOBAL PROPERTY DERUD_DIR_${M_NAME} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# The modules `out` needs to link `modules`: the modules themselves and everything they depend on.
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

# Links the objects of `modules` (and their dependencies) and their system libraries into target.
function(derud_link_modules target)
    derud_module_closure(closure ${ARGN})
    foreach(m ${closure})
        if(NOT TARGET ${m})
            message(FATAL_ERROR "${target} needs module '${m}', which does not exist")
        endif()
        get_property(header_only GLOBAL PROPERTY DERUD_HEADER_ONLY_${m})
        if(NOT header_only)
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:${m}>)
        endif()
        get_property(libs GLOBAL PROPERTY DERUD_LIBS_${m})
        target_link_libraries(${target} PRIVATE ${libs})
    endforeach()
    target_link_libraries(${target} PRIVATE derud_options)
endfunction()

# Called once after every folder is added: makes each module's test and benchmark executables.
function(derud_finalize)
    get_property(modules GLOBAL PROPERTY DERUD_MODULES)
    set(test_names "")
    foreach(m ${modules})
        get_property(dir GLOBAL PROPERTY DERUD_DIR_${m})
        file(GLOB tests CONFIGURE_DEPENDS ${dir}/Tests/*.cpp)
        if(tests)
            add_executable(${m}Tests ${tests})
            derud_link_modules(${m}Tests ${m})
            target_link_libraries(${m}Tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
            add_test(NAME ${m}Tests
                     COMMAND ${m}Tests --gtest_output=xml:${DERUD_TEST_RESULTS}/${m}Tests.xml
                     WORKING_DIRECTORY ${dir}/Tests)
            list(APPEND test_names ${m}Tests)
        endif()
        file(GLOB benches CONFIGURE_DEPENDS ${dir}/Benchmarks/*.cpp)
        if(benches)
            add_executable(${m}Benchmarks EXCLUDE_FROM_ALL ${benches})
            derud_link_modules(${m}Benchmarks ${m})
            target_link_libraries(${m}Benchmarks PRIVATE benchmark::benchmark benchmark::benchmark_main)
            add_dependencies(benchmarks ${m}Benchmarks)
            set_property(GLOBAL APPEND PROPERTY DERUD_BENCHMARKS ${m}Benchmarks)
        endif()
    endforeach()
    # The test runner compares this list with the result files, so a suite that crashed before
    # writing its results counts as failed rather than missing.
    list(JOIN test_names "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/derud-test-suites.txt "${text}\n")
    get_property(bench_names GLOBAL PROPERTY DERUD_BENCHMARKS)
    list(JOIN bench_names "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/derud-benchmarks.txt "${text}\n")
endfunction()
