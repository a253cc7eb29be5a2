# Helpers shared by the area CMakeLists files.

# velmorak_area(NAME <lib> [QT] DEPS <libs...>)
# One static library per source folder; every .cpp in the folder belongs to it.
function(velmorak_area)
  cmake_parse_arguments(A "QT" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${A_NAME} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  if(A_QT)
    set_target_properties(${A_NAME} PROPERTIES AUTOMOC ON)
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
  gtest_discover_tests(${A_NAME}
    DISCOVERY_MODE PRE_TEST
    # One value per property: a ";" list would be split into separate arguments here.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "VELMORAK_TEST_DATA=set:${CMAKE_BINARY_DIR}/testdata")
endfunction()
