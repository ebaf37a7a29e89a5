# Box2D 2.4.1, built here as a static library (target `box2d`) from Debian's own source package,
# with our patch: stock 2.4.1 compiles its solver limits in (the maximum linear and angular
# correction, translation and rotation per step, the two Baumgarte factors), and the 2D physics
# settings must reach them at run time. Nothing of Box2D is kept in the repository: the
# configure step fetches the package once into the build folder (`apt-get source`, through an apt
# configuration of its own there, so the machine's apt sources are neither read nor changed),
# unpacks it, applies cmake/patches/box2d-run-time-solver-limits.patch and builds the library's
# sources with the project's compiler and flags. Later configures reuse the unpacked copy; a
# changed patch is applied to a fresh unpack of the package already downloaded.
#
# Needs `apt-get`, `dpkg-source` (dpkg-dev) and `patch`, which scripts/install-deps.sh installs,
# and, for the first configure of a build folder only, the network to the Debian mirror.

set(DERUD_BOX2D_MIRROR "http://deb.debian.org/debian" CACHE STRING "Debian mirror the Box2D source package is fetched from")
set(DERUD_BOX2D_SUITE "bookworm" CACHE STRING "Debian suite whose source package box2d is fetched")
# The version the patch is made against: another would not take it.
set(derud_box2d_version 2.4.1-3)
set(derud_box2d_home ${CMAKE_BINARY_DIR}/_deps/box2d)
set(derud_box2d_source ${derud_box2d_home}/box2d-2.4.1)
set(derud_box2d_patch ${CMAKE_SOURCE_DIR}/cmake/patches/box2d-run-time-solver-limits.patch)

# Stops the configure with what failed and what to do about it.
function(derud_box2d_fail step output)
    message(FATAL_ERROR "Box2D: the step \"${step}\" failed.\n${output}\n"
        "The build makes Box2D ${derud_box2d_version} from Debian's source package `box2d`, fetched once "
        "from ${DERUD_BOX2D_MIRROR} (${DERUD_BOX2D_SUITE}) into ${derud_box2d_home}; the first configure of "
        "a build folder needs the network to that mirror (set DERUD_BOX2D_MIRROR for another one) and the "
        "packages of scripts/install-deps.sh.")
endfunction()

function(derud_box2d_tool variable program package)
    find_program(${variable} ${program})
    if(NOT ${variable})
        derud_box2d_fail("find ${program}" "`${program}` is not installed (package ${package}; run scripts/install-deps.sh).")
    endif()
endfunction()

# Downloads the source package's files into <home>/download: into a folder of their own first,
# renamed once all are there, so an interrupted fetch leaves nothing that looks whole.
function(derud_box2d_fetch)
    derud_box2d_tool(DERUD_APT_GET apt-get apt)
    set(apt ${derud_box2d_home}/apt)
    file(REMOVE_RECURSE ${apt} ${derud_box2d_home}/download.partial)
    file(MAKE_DIRECTORY ${apt}/sources.list.d ${apt}/lists/partial ${apt}/cache/archives/partial ${derud_box2d_home}/download.partial)
    file(WRITE ${apt}/sources.list
         "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${DERUD_BOX2D_MIRROR} ${DERUD_BOX2D_SUITE} main\n")
    set(options -q -o Dir::Etc::sourcelist=${apt}/sources.list -o Dir::Etc::sourceparts=${apt}/sources.list.d
        -o Dir::State::Lists=${apt}/lists -o Dir::Cache=${apt}/cache -o Acquire::Retries=3
        # Downloads into the build folder as the user who builds (apt's own download user may
        # not write there).
        -o APT::Sandbox::User=)
    execute_process(COMMAND ${DERUD_APT_GET} ${options} update
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 900)
    # An unreachable mirror still ends `update` with status 0, after a warning.
    if(NOT result EQUAL 0 OR output MATCHES "(^|\n)(W|E): ")
        derud_box2d_fail("apt-get update (the build's own source list, ${apt}/sources.list)" "${output}")
    endif()
    execute_process(COMMAND ${DERUD_APT_GET} ${options} source --download-only box2d=${derud_box2d_version}
                    WORKING_DIRECTORY ${derud_box2d_home}/download.partial
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 900)
    if(NOT result EQUAL 0 OR NOT EXISTS ${derud_box2d_home}/download.partial/box2d_${derud_box2d_version}.dsc)
        derud_box2d_fail("apt-get source --download-only box2d=${derud_box2d_version}" "${output}")
    endif()
    file(REMOVE_RECURSE ${derud_box2d_home}/download)
    file(RENAME ${derud_box2d_home}/download.partial ${derud_box2d_home}/download)
endfunction()

# Unpacks the downloaded package (Debian's own patches applied, as in its binary package) and
# applies ours.
function(derud_box2d_unpack)
    derud_box2d_tool(DERUD_DPKG_SOURCE dpkg-source dpkg-dev)
    derud_box2d_tool(DERUD_PATCH patch patch)
    file(REMOVE_RECURSE ${derud_box2d_source})
    execute_process(COMMAND ${DERUD_DPKG_SOURCE} --no-check -x ${derud_box2d_home}/download/box2d_${derud_box2d_version}.dsc ${derud_box2d_source}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        derud_box2d_fail("dpkg-source -x box2d_${derud_box2d_version}.dsc" "${output}")
    endif()
    execute_process(COMMAND ${DERUD_PATCH} -p1 --batch --forward -i ${derud_box2d_patch}
                    WORKING_DIRECTORY ${derud_box2d_source}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        derud_box2d_fail("patch -p1 -i ${derud_box2d_patch}" "${output}")
    endif()
endfunction()

# Two configures of one build folder at once: the second waits for the first's unpack.
file(MAKE_DIRECTORY ${derud_box2d_home})
file(LOCK ${derud_box2d_home}/lock GUARD PROCESS TIMEOUT 1800 RESULT_VARIABLE derud_box2d_lock)
if(NOT derud_box2d_lock EQUAL 0)
    derud_box2d_fail("lock ${derud_box2d_home}/lock" "${derud_box2d_lock}")
endif()
file(SHA256 ${derud_box2d_patch} derud_box2d_patch_hash)
set(derud_box2d_wanted "box2d ${derud_box2d_version}, patch ${derud_box2d_patch_hash}")
set(derud_box2d_stamp ${derud_box2d_home}/unpacked.txt)
set(derud_box2d_have "")
if(EXISTS ${derud_box2d_stamp})
    file(READ ${derud_box2d_stamp} derud_box2d_have)
endif()
if(NOT derud_box2d_have STREQUAL derud_box2d_wanted)
    file(REMOVE ${derud_box2d_stamp})
    if(NOT EXISTS ${derud_box2d_home}/download/box2d_${derud_box2d_version}.dsc)
        message(STATUS "Box2D: fetching Debian's source package box2d ${derud_box2d_version} from ${DERUD_BOX2D_MIRROR}")
        derud_box2d_fetch()
    endif()
    derud_box2d_unpack()
    file(WRITE ${derud_box2d_stamp} "${derud_box2d_wanted}")
endif()
file(LOCK ${derud_box2d_home}/lock RELEASE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${derud_box2d_patch})

file(GLOB derud_box2d_sources ${derud_box2d_source}/src/*/*.cpp)
add_library(box2d STATIC ${derud_box2d_sources})
# Ahead of the system's include folder: a machine that still has libbox2d-dev keeps its headers
# there, and they lack the run-time limits.
target_include_directories(box2d SYSTEM PUBLIC ${derud_box2d_source}/include)
target_include_directories(box2d PRIVATE ${derud_box2d_source}/src)
# The language version and warnings of Box2D's own build; not ours to fix.
set_target_properties(box2d PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS OFF)
target_compile_options(box2d PRIVATE -w)
