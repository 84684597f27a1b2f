# Helpers for test programs. Every test program is a Windows executable that
# ctest runs through Wine (CMAKE_CROSSCOMPILING_EMULATOR).
include(GoogleTest)

# The editor's resource script, compiled into the test programs that link
# the main-window fixture, is rebuilt in the calling folder whenever a file
# it reads (icon, bitmaps, manifest) changes, as Vorkam.exe's is.
macro(vorkam_resource_script_depends)
  get_property(vorkam_rc_depends GLOBAL PROPERTY VORKAM_RC_DEPENDS)
  if(vorkam_rc_depends)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/editor/resources/vorkam.rc PROPERTIES OBJECT_DEPENDS
      "${vorkam_rc_depends}")
  endif()
endmacro()

# vorkam_add_gtest(<target> SOURCES <files...> [LIBS <libs...>] [SERIAL] [GUI]
#                  [LABELS <labels...>] [TIMEOUT <seconds>]
#                  [ENVIRONMENT <VAR=value...>] [FIXTURES <names...>]
#                  [RESOURCE_LOCK <names...>] [LOCALES <name=locale...>])
#   A GoogleTest program whose cases ctest discovers when the tests run
#   (PRE_TEST, so discovery happens inside the running Wine session).
#   LOCALES: the cases are registered once per entry, named
#   <name>.<suite>.<case> and run with LC_ALL set to the locale (from which
#   Wine takes the code pages, the user locale and the UI language:
#   ru_RU.UTF-8 gives 0419).
#   SERIAL: cases use the foreground window or real input and must not run
#   beside other tests. GUI: links as a Windows-subsystem program.
#   ENVIRONMENT: variables set for every case (such as WINEDLLOVERRIDES).
#   FIXTURES: ctest fixtures the cases require (FIXTURES_REQUIRED).
#   RESOURCE_LOCK: cases never run beside other tests that hold the same lock.
function(vorkam_add_gtest target)
  cmake_parse_arguments(T "SERIAL;GUI" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;FIXTURES;RESOURCE_LOCK;LOCALES"
                        ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_compile_options(${target} PRIVATE ${VORKAM_WARNINGS})
  target_link_libraries(${target} PRIVATE ${T_LIBS} gtest vktest_main)
  vorkam_resource_script_depends()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  if(T_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(NOT T_LOCALES)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${VORKAM_OUTPUT_DIR}
      PROPERTIES ${props})
    return()
  endif()
  foreach(entry ${T_LOCALES})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 locale)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      TEST_PREFIX "${name}."
      WORKING_DIRECTORY ${VORKAM_OUTPUT_DIR}
      PROPERTIES ${props} ENVIRONMENT_MODIFICATION "LC_ALL=set:${locale}")
  endforeach()
endfunction()

# vorkam_add_gtest_locales(<target> SOURCES <files...> [LIBS <libs...>]
#                          [LABELS <labels...>] LOCALES <locale=codepage...>)
#   A GoogleTest program registered once per locale: Wine takes a process's
#   ANSI code page from its LC_ALL, so each run gets LC_ALL=<locale> and
#   VORKAM_EXPECT_ACP=<codepage> (for the program to check it got that page), and
#   its cases are named cp<codepage>.<suite>.<case>.
function(vorkam_add_gtest_locales target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;LOCALES" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_compile_options(${target} PRIVATE ${VORKAM_WARNINGS})
  target_link_libraries(${target} PRIVATE ${T_LIBS} gtest vktest_main)
  vorkam_resource_script_depends()
  set(labels)
  if(T_LABELS)
    set(labels LABELS "${T_LABELS}")
  endif()
  foreach(entry ${T_LOCALES})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 locale)
    list(GET parts 1 codepage)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      TEST_PREFIX "cp${codepage}."
      WORKING_DIRECTORY ${VORKAM_OUTPUT_DIR}
      PROPERTIES TIMEOUT 120 ${labels} ENVIRONMENT "LC_ALL=${locale}"
                 ENVIRONMENT_MODIFICATION "VORKAM_EXPECT_ACP=set:${codepage}")
  endforeach()
endfunction()

# vorkam_add_dpi_test(<name> <dpi> <program.exe> [arguments...])
#   The test program run at another screen DPI by dpi_runner (which sets the
#   user's LogPixels for it), as the test dpi<dpi>.<name>. It runs alone: a
#   program started meanwhile would get that DPI too.
function(vorkam_add_dpi_test name dpi program)
  add_test(NAME dpi${dpi}.${name} COMMAND dpi_runner ${dpi} ${program} ${ARGN}
           WORKING_DIRECTORY ${VORKAM_OUTPUT_DIR})
  set_tests_properties(dpi${dpi}.${name} PROPERTIES RUN_SERIAL TRUE TIMEOUT 180)
endfunction()
