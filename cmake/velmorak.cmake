# Helpers shared by the area CMakeLists files.

# Precompiled headers. The headers of a shared kind are compiled once, by a target of
# their own with no macros but what every target of the kind has, and reused (REUSE_FROM)
# by every target of the kind: GCC takes a precompiled header only where each macro it
# was made with is defined the same, and the targets add only macros these headers never
# look at. The targets that link Qt are built position-independent (-fPIC), the others
# are not, so each shared kind comes in both. GCC warns (-Winvalid-pch) where a reused
# header does not fit.
set(VELMORAK_PCH_STD
  <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory>
  <optional> <set> <string> <string_view> <vector>)
# The windows: the standard headers and the Qt widgets nearly every window builds with.
set(VELMORAK_PCH_WINDOWS ${VELMORAK_PCH_STD}
  <QAction> <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QPushButton> <QRadioButton>
  <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(VELMORAK_PCH_TESTS ${VELMORAK_PCH_STD} <gtest/gtest.h>)
set(VELMORAK_PCH_WINDOW_TESTS ${VELMORAK_PCH_WINDOWS} <gtest/gtest.h> <QTest>)

# Unity builds. An area's or a test program's sources are compiled a few at a time in one
# translation unit: the headers, their templates and the inline code they hold are then
# parsed, instantiated and optimized once for the batch instead of once for each file,
# which about halves the build's work. The batches stay small, so a change to one file
# recompiles only its few neighbours. Names local to a file (anonymous namespaces, static
# helpers) must therefore differ from those of the other files of its folder; a file
# whose local names clash with another's, listed as UNITY_ALONE, is compiled on its own.
# -DVELMORAK_UNITY_BUILD=OFF compiles every file on its own.
option(VELMORAK_UNITY_BUILD "Compile the sources of each area and test program in small batches" ON)
set(VELMORAK_UNITY_BATCH 6 CACHE STRING "Source files in one unity batch")

# velmorak_unity(<target> <alone files...>): the target's sources build in unity batches,
# those listed (paths relative to the current source folder) on their own.
function(velmorak_unity target)
  if(NOT VELMORAK_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMORAK_UNITY_BATCH})
  foreach(file ${ARGN})
    set_source_files_properties(${file} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# velmorak_links_qt(<out> <libs...>): whether any of the libraries, or what they link
# publicly, is a Qt library.
function(velmorak_links_qt out)
  set(found FALSE)
  foreach(lib ${ARGN})
    if(lib MATCHES "^Qt6::")
      set(found TRUE)
    elseif(TARGET ${lib} AND NOT lib MATCHES "::")
      get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
      if(next)
        velmorak_links_qt(below ${next})
        if(below)
          set(found TRUE)
        endif()
      endif()
    endif()
    if(found)
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# velmorak_precompile(<target> <kind> <libs...>): <kind> is STD, WINDOWS, TESTS or
# WINDOW_TESTS; the libraries the target links tell whether it is built with -fPIC. The
# windows and their tests are one target each and precompile their own.
function(velmorak_precompile target kind)
  if(kind STREQUAL "WINDOWS" OR kind STREQUAL "WINDOW_TESTS")
    target_precompile_headers(${target} PRIVATE ${VELMORAK_PCH_${kind}})
    return()
  endif()
  velmorak_links_qt(qt ${ARGN})
  string(TOLOWER "velmorak_pch_${kind}" owner)
  if(qt)
    string(APPEND owner "_pic")
  endif()
  if(NOT TARGET ${owner})
    add_library(${owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_owner.cpp)
    if(kind STREQUAL "TESTS")
      target_link_libraries(${owner} PRIVATE GTest::gtest)
    endif()
    if(qt)
      target_link_libraries(${owner} PRIVATE Qt6::Core)
    endif()
    target_precompile_headers(${owner} PRIVATE ${VELMORAK_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# velmorak_area(NAME <lib> [QT] [WINDOWS] DEPS <libs...> [UNITY_ALONE <files...>])
# One static library per source folder; every .cpp in the folder (and the folders below
# it) belongs to it, built in unity batches. WINDOWS: the windows, built without Qt's keyword macros and with the
# widget headers precompiled; every other area shares the standard headers' PCH.
function(velmorak_area)
  cmake_parse_arguments(A "QT;WINDOWS" "NAME" "DEPS;UNITY_ALONE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${A_NAME} STATIC ${sources})
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  if(A_QT)
    set_target_properties(${A_NAME} PROPERTIES AUTOMOC ON)
  endif()
  if(A_WINDOWS)
    # The chart slots' member `slots` must not meet Qt's keyword macro of that name.
    target_compile_definitions(${A_NAME} PUBLIC QT_NO_KEYWORDS)
    velmorak_precompile(${A_NAME} WINDOWS ${A_DEPS})
  else()
    velmorak_precompile(${A_NAME} STD ${A_DEPS})
  endif()
  velmorak_unity(${A_NAME} ${A_UNITY_ALONE})
endfunction()

# velmorak_tests(NAME <exe> [QT] [RECURSE] DEPS <libs...> [UNITY_ALONE <files...>])
# One test program per test folder; every .cpp in the folder belongs to it, and with
# RECURSE every .cpp in the folders below it too (the window tests, one folder a feature).
# The sources build in unity batches.
function(velmorak_tests)
  cmake_parse_arguments(A "QT;RECURSE" "NAME" "DEPS;UNITY_ALONE" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${A_NAME} ${sources})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${A_NAME} PRIVATE
    VELMORAK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMORAK_SHARED_DATA_DIR="${PROJECT_SOURCE_DIR}/../shared/data")
  if(A_QT)
    set_target_properties(${A_NAME} PROPERTIES AUTOMOC ON)
  endif()
  # The window tests build with the windows' macros (no Qt keywords): their own PCH.
  if(velmorak_windows IN_LIST A_DEPS)
    velmorak_precompile(${A_NAME} WINDOW_TESTS ${A_DEPS})
  else()
    velmorak_precompile(${A_NAME} TESTS ${A_DEPS})
  endif()
  velmorak_unity(${A_NAME} ${A_UNITY_ALONE})
  gtest_discover_tests(${A_NAME}
    DISCOVERY_MODE PRE_TEST
    # One value per property: a ";" list would be split into separate arguments here.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "VELMORAK_TEST_DATA=set:${CMAKE_BINARY_DIR}/testdata")
endfunction()
