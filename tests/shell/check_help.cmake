# Extracts Vorkam.chm and checks what the help file holds: the topic that
# Help Topics opens (main.htm), every page that its contents and its index
# name, and, in every page, a target for every link to another file of the
# help (pages, style sheet, pictures), and that main.htm names the version of
# the Vorkam.exe built with it.
#   cmake -DCHM=<Vorkam.chm> -DWORK=<scratch folder> -DEXE=<Vorkam.exe> -P check_help.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/fileversion.cmake)
find_program(EXTRACT extract_chmLib REQUIRED)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${EXTRACT} ${CHM} ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CHM} cannot be extracted (${rc})")
endif()
if(NOT EXISTS ${WORK}/main.htm)
  message(FATAL_ERROR "main.htm, the topic of Help Topics, is not in ${CHM}")
endif()

set(problems "")

# The contents and the index as the compiled file holds them.
foreach(list vorkam.hhc vorkam.hhk)
  if(NOT EXISTS ${WORK}/${list})
    string(APPEND problems "\n  ${list} is not in the help file")
    continue()
  endif()
  file(READ ${WORK}/${list} text)
  string(REGEX MATCHALL "<param name=\"Local\" value=\"[^\"]*\">" entries "${text}")
  if(NOT entries)
    string(APPEND problems "\n  ${list} names no page")
  endif()
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*value=\"([^\"#]*).*" "\\1" page "${entry}")
    if(page STREQUAL "" OR NOT EXISTS ${WORK}/${page})
      string(APPEND problems "\n  ${list} names the missing page '${page}'")
    endif()
  endforeach()
endforeach()

# Links between the files of the help; addresses with a scheme (https:,
# mailto:) and links inside a page (#name) are not files of ours.
file(GLOB pages RELATIVE ${WORK} ${WORK}/*.htm)
foreach(page IN LISTS pages)
  file(READ ${WORK}/${page} text)
  string(REGEX MATCHALL "(href|src)=\"[^\"]*\"" links "${text}")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^[a-z]+=\"([^\"]*)\"$" "\\1" target "${link}")
    if(target MATCHES "^[A-Za-z][A-Za-z0-9+.-]*:" OR target MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "#.*" "" file "${target}")
    if(NOT EXISTS ${WORK}/${file})
      string(APPEND problems "\n  ${page} links to the missing '${target}'")
    endif()
  endforeach()
endforeach()

vorkam_file_version(${EXE} version)
file(READ ${WORK}/main.htm text)
string(REGEX MATCH "the version \\(([0-9.]*)\\)" named "${text}")
if(NOT CMAKE_MATCH_1 STREQUAL version)
  string(APPEND problems "\n  main.htm names the version '${CMAKE_MATCH_1}', Vorkam.exe is ${version}")
endif()

if(problems)
  message(FATAL_ERROR "Vorkam.chm:${problems}")
endif()
