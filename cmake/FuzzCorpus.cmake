# The fuzz corpora replayed by `make test`: each module's test executable is told where its
# module's corpus folders are (DERUD_FUZZ_CORPUS_DIR, <module>/Fuzz/corpus), because the suites
# run in a work folder inside the build. Run after the test executables exist.
function(derud_fuzz_corpus_locations)
    get_property(modules GLOBAL PROPERTY DERUD_MODULES)
    foreach(m ${modules})
        get_property(dir GLOBAL PROPERTY DERUD_DIR_${m})
        if(TARGET ${m}Tests AND IS_DIRECTORY ${dir}/Fuzz/corpus)
            target_compile_definitions(${m}Tests PRIVATE DERUD_FUZZ_CORPUS_DIR="${dir}/Fuzz/corpus")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL derud_fuzz_corpus_locations)
