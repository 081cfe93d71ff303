# Shared helpers for the Mindorra build.

set(MINDORRA_WARNINGS -Wall -Wextra -Wold-style-cast -Wshadow -Wnon-virtual-dtor -Wconversion
    -Wsign-conversion)
# The CI build (.ci/run) turns every warning into an error.
option(MINDORRA_WERROR "Treat compiler warnings as errors" OFF)
if(MINDORRA_WERROR)
    list(APPEND MINDORRA_WARNINGS -Werror)
endif()

# mindorra_add_library(NAME SOURCES ... LIBS ...)
# One static library per source folder; its folder is on the include path of its users.
function(mindorra_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${MINDORRA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# mindorra_add_test(NAME SOURCES ... LIBS ...)
# Builds a Qt Test executable and registers it with CTest. Every run gets a fresh
# HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and MINDORRA_SHARED_DATA, the offscreen
# platform, a fixed locale and a fixed time zone. XVFB runs it on a virtual X screen
# of its own with the xcb platform instead (tests/support/with-xvfb.sh), for what only
# a window system does, such as the event loop of a drag.
function(mindorra_add_test name)
    cmake_parse_arguments(ARG "XVFB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${MINDORRA_WARNINGS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_link_libraries(${name} PRIVATE Qt5::Test mindorra_testsupport ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(platform offscreen)
    set(display)
    if(ARG_XVFB)
        set(platform xcb)
        set(display ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb.sh)
    endif()
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/sandbox-run ${display} $<TARGET_FILE:${name}>)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=Europe/Berlin;MINDORRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};MINDORRA_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# mindorra_add_benchmark(NAME SOURCES ... LIBS ...)
function(mindorra_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${MINDORRA_WARNINGS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# mindorra_add_screenshot_program(NAME SOURCES ... LIBS ...)
# Not a test: a program that a screenshot script runs under Xvfb, beside the tests, with
# the screenshot steps of tests/support (ZRScreenshotShot.h) on its include path.
function(mindorra_add_screenshot_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${MINDORRA_WARNINGS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()
