# Helpers that keep every module's CMakeLists.txt to a few lines, and the include roots that
# keep modules apart.
#
# Include roots. No target includes from the repository root. Each library target gets its own
# root in the build tree, <build>/include/<target>/, holding its module's public headers (those
# directly in the module's folders) as symbolic links under their repository paths, so sources
# keep writing #include "host/model/range.hpp". The root is a PUBLIC include directory, so a
# target sees the public headers of exactly the modules it links. A module's detail/ headers
# are linked under <build>/detail/<dir>/ and only the module's own sources (and its white-box
# tests) see them. An include of another module's detail/ header, of a module the target does
# not link, or of Qt from a target that does not link Qt therefore fails to compile
# (tests/boundaries checks this).
#
# quvero_library(<target> [SHARED] DIR <dir> [DEPS <targets>...] [INTERNAL <dirs>...])
#   Sources are <dir>/*.cpp and <dir>/detail/*.cpp; public headers <dir>/*.hpp; its sources
#   see <dir>/internal/ and the internal/ headers of the <dirs> named in INTERNAL.
# quvero_public_headers(<target> <dir>...)
#   Stages the public headers of <dir>s as the target's include root.
# quvero_detail_headers(<target> <dir>...)
#   Lets the target's sources see the detail/ headers of <dir>s.
# quvero_internal_headers(<target> <dir>...)
#   Lets the target's sources see the internal/ headers of <dir>s.
# quvero_test(<target> DIR <dir> [DEPS <targets>...] [DETAIL <dirs>...] [INTERNAL <dirs>...])
#   A GoogleTest executable of <dir>/*.cpp, registered with CTest case by case; in a
#   QUVERO_SANITIZE build it also holds the sanitizers' settings (tests/sanitizer_options.cpp).
#   It sees the public headers of its DEPS, the test helpers under tests/, and the detail/
#   headers of the modules named in DETAIL (white-box tests of those modules) and the internal/
#   headers of those named in INTERNAL.

set(QUVERO_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include")
set(QUVERO_DETAIL_ROOTS "${PROJECT_BINARY_DIR}/detail")
set(QUVERO_INTERNAL_ROOTS "${PROJECT_BINARY_DIR}/internal")

# Links each file of `headers` (absolute paths inside the source tree) into `root` under its
# repository path. The root is emptied first, so a header removed or moved leaves no stale link.
function(quvero_stage_headers root)
  file(REMOVE_RECURSE "${root}")
  foreach(header IN LISTS ARGN)
    file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${header}")
    get_filename_component(folder "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${header}" "${root}/${path}" SYMBOLIC)
  endforeach()
endfunction()

function(quvero_public_headers target)
  set(headers)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.hpp"
         "${PROJECT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND headers ${found})
  endforeach()
  set(root "${QUVERO_INCLUDE_ROOTS}/${target}")
  quvero_stage_headers("${root}" ${headers})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()

# The root that holds <dir>/<kind>/*.hpp (kind: detail or internal), staged on first use.
function(quvero_private_root kind dir out)
  if(kind STREQUAL "detail")
    set(root "${QUVERO_DETAIL_ROOTS}/${dir}")
  else()
    set(root "${QUVERO_INTERNAL_ROOTS}/${dir}")
  endif()
  get_property(staged GLOBAL PROPERTY QUVERO_PRIVATE_STAGED)
  if(NOT "${kind}:${dir}" IN_LIST staged)
    file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/${kind}/*.hpp"
         "${PROJECT_SOURCE_DIR}/${dir}/${kind}/*.h")
    quvero_stage_headers("${root}" ${headers})
    set_property(GLOBAL APPEND PROPERTY QUVERO_PRIVATE_STAGED "${kind}:${dir}")
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

function(quvero_detail_root dir out)
  quvero_private_root(detail "${dir}" root)
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

function(quvero_detail_headers target)
  foreach(dir IN LISTS ARGN)
    quvero_detail_root("${dir}" root)
    target_include_directories(${target} PRIVATE "${root}")
  endforeach()
endfunction()

# Also records the dirs on the target (QUVERO_INTERNAL_DIRS), so a boundary probe compiled
# like the target sees what it sees.
function(quvero_internal_headers target)
  foreach(dir IN LISTS ARGN)
    quvero_private_root(internal "${dir}" root)
    target_include_directories(${target} PRIVATE "${root}")
    set_property(TARGET ${target} APPEND PROPERTY QUVERO_INTERNAL_DIRS "${dir}")
  endforeach()
endfunction()

function(quvero_library target)
  cmake_parse_arguments(Q "SHARED" "DIR" "DEPS;INTERNAL" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${Q_DIR}/*.cpp" "${PROJECT_SOURCE_DIR}/${Q_DIR}/detail/*.cpp")
  if(Q_SHARED)
    add_library(${target} SHARED ${srcs})
  else()
    add_library(${target} STATIC ${srcs})
  endif()
  quvero_public_headers(${target} ${Q_DIR})
  quvero_detail_headers(${target} ${Q_DIR})
  quvero_internal_headers(${target} ${Q_DIR} ${Q_INTERNAL})
  if(Q_DEPS)
    target_link_libraries(${target} PUBLIC ${Q_DEPS})
  endif()
endfunction()

# The helpers that tests share (fixtures, Qt set-up), one root for every test.
function(quvero_test_helpers_root out)
  set(root "${QUVERO_INCLUDE_ROOTS}/tests")
  get_property(staged GLOBAL PROPERTY QUVERO_TEST_HELPERS_STAGED)
  if(NOT staged)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/*.hpp")
    quvero_stage_headers("${root}" ${headers})
    set_property(GLOBAL PROPERTY QUVERO_TEST_HELPERS_STAGED TRUE)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

function(quvero_test target)
  cmake_parse_arguments(Q "" "DIR" "DEPS;DETAIL;INTERNAL" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${Q_DIR}/*.cpp")
  if(QUVERO_SANITIZE)
    # The sanitizers' settings for tests (tests/sanitizer_options.cpp).
    list(APPEND srcs "${PROJECT_SOURCE_DIR}/tests/sanitizer_options.cpp")
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${Q_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  quvero_test_helpers_root(helpers)
  target_include_directories(${target} PRIVATE "${helpers}")
  quvero_detail_headers(${target} ${Q_DETAIL})
  quvero_internal_headers(${target} ${Q_INTERNAL})
  target_compile_definitions(${target} PRIVATE
    QUVERO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUVERO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quvero_fast_allocator(<executable>)
#   Links the program with mimalloc (Debian's libmimalloc), which then serves malloc for the
#   whole process, and defines QUVERO_MIMALLOC for its sources. Sanitizer and fuzz builds keep
#   glibc's allocator, which the sanitizers replace with their own.
function(quvero_fast_allocator target)
  if(QUVERO_SANITIZE OR QUVERO_FUZZ)
    return()
  endif()
  find_package(mimalloc 2.0 REQUIRED CONFIG)
  target_link_libraries(${target} PRIVATE mimalloc)
  target_compile_definitions(${target} PRIVATE QUVERO_MIMALLOC)
endfunction()
