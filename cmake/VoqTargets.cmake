# Helpers that every folder's CMakeLists.txt uses.
#
#   voq_pure_library(name SOURCES ... [DEPS ...])  built natively and for Windows
#   voq_win_library(name SOURCES ... [DEPS ...])   Windows build only
#   voq_pure_test(name SOURCES ... [DEPS ...])     native GoogleTest, under the sanitizers
#   voq_win_test(name SOURCES ... [DEPS ...])      mingw-w64 GoogleTest, run through Wine
#   voq_native_program(name SOURCES ... [DEPS ...]) native build only (tools, servers)

function(voq_pure_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

function(voq_win_library name)
  if(WIN32)
    voq_pure_library(${name} ${ARGN})
  endif()
endfunction()

function(voq_native_program name)
  if(NOT WIN32)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  endif()
endfunction()

function(voq_pure_test name)
  if(NOT WIN32)
    cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
                                          Threads::Threads)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT A_TIMEOUT)
      set(A_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS native)
  endif()
endfunction()

# Windows tests run in a private Wine prefix under the build folder. The test command
# (scripts/test.sh) creates the prefix once and provides a display.
function(voq_win_test name)
  if(WIN32)
    cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/crash_exit.cpp)
    target_link_libraries(${name} PRIVATE ${A_DEPS} gtest gmock gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT A_TIMEOUT)
      set(A_TIMEOUT 600)
    endif()
    # All Windows tests share one Wine desktop, where only one window can be in the
    # foreground: they run one at a time so that focus and hot keys are theirs.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS wine
      RESOURCE_LOCK wine_desktop
      ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;VOQ_SOURCE_DIR=${CMAKE_SOURCE_DIR};VOQ_BINARY_DIR=${CMAKE_BINARY_DIR};${A_ENVIRONMENT}")
  endif()
endfunction()

# Every tests/<folder>/CMakeLists.txt calls this: each *_test.cpp becomes a native test
# (linked with all pure modules), each *_wintest.cpp a Windows test run through Wine (linked
# with the whole program). Extra sources that a test needs go in tests/support/.
function(voq_tests_here)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB pure CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB win CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_wintest.cpp)
  foreach(f ${pure})
    get_filename_component(stem ${f} NAME_WE)
    voq_pure_test(${folder}_${stem} SOURCES ${f} DEPS voq_pure_all)
  endforeach()
  foreach(f ${win})
    get_filename_component(stem ${f} NAME_WE)
    voq_win_test(${folder}_${stem} SOURCES ${f} DEPS voq_all)
    if(TARGET ${folder}_${stem} AND TARGET voq_resources)
      target_link_libraries(${folder}_${stem} PRIVATE voq_resources)
    endif()
  endforeach()
endfunction()
