# vorkam_add_chm(<source folder> <project file> <help file>): compiles the
# HTML Help project in <source folder> with chmcmd, in a copy under the
# current build folder, and puts <help file> into the output folder.
find_program(CHMCMD_PROGRAM chmcmd REQUIRED)

function(vorkam_add_chm source_dir project_file chm_name)
  file(GLOB help_files CONFIGURE_DEPENDS ${source_dir}/*)
  get_filename_component(work ${chm_name} NAME_WE)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/help-${work})
  add_custom_command(
    OUTPUT ${VORKAM_OUTPUT_DIR}/${chm_name}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${source_dir} ${work}
    COMMAND ${CMAKE_COMMAND} -E chdir ${work} ${CHMCMD_PROGRAM} ${project_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${work}/${chm_name} ${VORKAM_OUTPUT_DIR}/${chm_name}
    DEPENDS ${help_files}
    COMMENT "Compiling ${chm_name}"
    VERBATIM)
endfunction()
