# Helpers that keep every module's CMakeLists.txt to a few lines.
#
# quvero_library(<target> [SHARED] DIR <dir> [DEPS <targets>...])
#   Sources are <dir>/*.cpp and <dir>/detail/*.cpp; headers are included from the
#   repository root ("host/model/range.hpp"), so public headers mirror the tree.
# quvero_test(<target> DIR <dir> [DEPS <targets>...])
#   A GoogleTest executable of <dir>/*.cpp, registered with CTest case by case; in a
#   QUVERO_SANITIZE build it also holds the sanitizers' settings (tests/sanitizer_options.cpp).

function(quvero_library target)
  cmake_parse_arguments(Q "SHARED" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${Q_DIR}/*.cpp" "${PROJECT_SOURCE_DIR}/${Q_DIR}/detail/*.cpp")
  if(Q_SHARED)
    add_library(${target} SHARED ${srcs})
  else()
    add_library(${target} STATIC ${srcs})
  endif()
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  if(Q_DEPS)
    target_link_libraries(${target} PUBLIC ${Q_DEPS})
  endif()
endfunction()

function(quvero_test target)
  cmake_parse_arguments(Q "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${Q_DIR}/*.cpp")
  if(QUVERO_SANITIZE)
    # The sanitizers' settings for tests (tests/sanitizer_options.cpp).
    list(APPEND srcs "${PROJECT_SOURCE_DIR}/tests/sanitizer_options.cpp")
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${Q_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    QUVERO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUVERO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
