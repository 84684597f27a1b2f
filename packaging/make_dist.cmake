# Makes the zip and the installer of one architecture (cmake -P, called by
# the vorkam_dist target with the folders and programs as -D values):
#   OUT/Vorkam-<version>-<arch>.zip        the deliverables in a folder of that name
#   OUT/Vorkam-<version>-<arch>-setup.exe  the per-user installer (vorkam.nsi)
# Vorkam.exe and VkDiag.dll are stripped copies of the release build's. Any
# missing deliverable stops the packaging with its name.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/fileversion.cmake)

set(from_bin Vorkam.exe VkDiag.dll Vorkam.chm vkdiag.chm gpl-3.0-standalone.html)
set(inputs ${HEADER} ${SAMPLE} ${IMPORT_LIBRARY} ${SOURCE}/vorkam.nsi ${SOURCE}/uninstall_stage.nsi
    ${SOURCE}/editor_running.nsh ${SOURCE}/README.txt.in
    ${SOURCE}/make_dist.cmake ${SOURCE}/fileversion.cmake)
foreach(name ${from_bin})
  list(APPEND inputs ${BIN}/${name})
endforeach()
set(missing "")
foreach(file ${inputs})
  if(NOT EXISTS ${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "cannot package: missing\n  ${missing}")
endif()

vorkam_file_version(${BIN}/Vorkam.exe VERSION)
vorkam_file_version(${BIN}/VkDiag.dll VKDIAG_VERSION)
set(package Vorkam-${VERSION}-${ARCH})
set(zip ${OUT}/${package}.zip)
set(setup ${OUT}/${package}-setup.exe)

# Nothing to do when both packages are newer than everything they hold.
set(stale FALSE)
foreach(file ${inputs})
  if(NOT EXISTS ${zip} OR NOT EXISTS ${setup} OR ${file} IS_NEWER_THAN ${zip} OR ${file} IS_NEWER_THAN ${setup})
    set(stale TRUE)
  endif()
endforeach()
if(NOT stale)
  return()
endif()

set(stage ${WORK}/${package})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${stage} ${OUT})
file(GLOB earlier ${OUT}/Vorkam-*)
if(earlier)
  file(REMOVE ${earlier})
endif()

foreach(name ${from_bin})
  file(COPY ${BIN}/${name} DESTINATION ${stage})
endforeach()
file(COPY ${HEADER} ${SAMPLE} ${IMPORT_LIBRARY} DESTINATION ${stage})
foreach(module Vorkam.exe VkDiag.dll)
  execute_process(COMMAND ${STRIP} --strip-all ${stage}/${module} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${STRIP} failed on ${module}")
  endif()
endforeach()
if(ARCH STREQUAL "x86_64")
  set(ARCH_TEXT "64-bit Windows")
else()
  set(ARCH_TEXT "32-bit Windows; also runs on 64-bit Windows")
endif()
configure_file(${SOURCE}/README.txt.in ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)

file(GLOB files RELATIVE ${WORK} ${stage}/*)
list(SORT files)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${files}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${zip}")
endif()

# The uninstaller's first stage, which the installer puts in as Uninstall.exe.
set(uninstall_stage ${WORK}/Uninstall.exe)
execute_process(
  COMMAND ${MAKENSIS} -V2 -WX -NOCD -DVERSION=${VERSION} -DOUTFILE=${uninstall_stage} ${SOURCE}/uninstall_stage.nsi
  RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  file(REMOVE ${zip})
  message(FATAL_ERROR "makensis failed on the uninstaller's first stage:\n${log}")
endif()

execute_process(
  COMMAND ${MAKENSIS} -V2 -WX -NOCD
    -DVERSION=${VERSION} -DVKDIAG_VERSION=${VKDIAG_VERSION} -DARCH=${ARCH}
    -DSTAGE=${stage} -DUNINSTALL_STAGE=${uninstall_stage} -DOUTFILE=${setup} ${SOURCE}/vorkam.nsi
  RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  file(REMOVE ${zip} ${setup})
  message(FATAL_ERROR "makensis failed:\n${log}")
endif()
message(STATUS "Packaged ${zip} and ${setup}")
