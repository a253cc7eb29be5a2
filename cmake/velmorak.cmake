# Helpers shared by the area CMakeLists files.

# Precompiled headers. Each kind is compiled once, by the first target that asks for it,
# and every later target of that kind reuses it (REUSE_FROM): the targets of one kind
# differ only in macros these headers never look at, so one header file serves them all.
# GCC warns (-Winvalid-pch) when a reused header does not fit a target.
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

# velmorak_precompile(<target> <kind>): <kind> is STD, WINDOWS, TESTS or WINDOW_TESTS.
function(velmorak_precompile target kind)
  get_property(owner GLOBAL PROPERTY VELMORAK_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${VELMORAK_PCH_${kind}})
    set_property(GLOBAL PROPERTY VELMORAK_PCH_OWNER_${kind} ${target})
  endif()
endfunction()

# velmorak_area(NAME <lib> [QT] [WINDOWS] DEPS <libs...>)
# One static library per source folder; every .cpp in the folder (and the folders below
# it) belongs to it. WINDOWS: the windows, built without Qt's keyword macros and with the
# widget headers precompiled; every other area shares the standard headers' PCH.
function(velmorak_area)
  cmake_parse_arguments(A "QT;WINDOWS" "NAME" "DEPS" ${ARGN})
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
    velmorak_precompile(${A_NAME} WINDOWS)
  else()
    velmorak_precompile(${A_NAME} STD)
  endif()
endfunction()

# velmorak_tests(NAME <exe> [QT] [RECURSE] DEPS <libs...>)
# One test program per test folder; every .cpp in the folder belongs to it, and with
# RECURSE every .cpp in the folders below it too (the window tests, one folder a feature).
function(velmorak_tests)
  cmake_parse_arguments(A "QT;RECURSE" "NAME" "DEPS" ${ARGN})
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
    velmorak_precompile(${A_NAME} WINDOW_TESTS)
  else()
    velmorak_precompile(${A_NAME} TESTS)
  endif()
  gtest_discover_tests(${A_NAME}
    DISCOVERY_MODE PRE_TEST
    # One value per property: a ";" list would be split into separate arguments here.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "VELMORAK_TEST_DATA=set:${CMAKE_BINARY_DIR}/testdata")
endfunction()
