# Checks that Vorkam.exe imports none of the modules that only some commands
# need, so that start-up does not load them: the common dialogs (which bring
# the print spooler with them) and the shell. They are loaded on first use.
#   cmake -DEXE=<Vorkam.exe> -DOBJDUMP=<objdump> -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${EXE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]*" entries "${dump}")
string(TOUPPER "${entries}" entries)
if(NOT entries MATCHES "KERNEL32.DLL")
  message(FATAL_ERROR "no import table read from ${EXE}")
endif()
set(problems "")
foreach(module COMDLG32.DLL SHELL32.DLL WINSPOOL.DRV)
  if(entries MATCHES "DLL NAME: ${module}")
    string(APPEND problems "\n  ${EXE} imports ${module} at start")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
