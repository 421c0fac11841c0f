# The user manual, docs/manual, compiled into TessaplayDevo.chm beside the
# program, where Help > Manual looks for it (the program's folder). The CHM
# compiler is chmcmd from Debian's fp-utils; without it the program builds
# and runs without its help file.
find_program(TESSAPLAY_CHMCMD chmcmd)

set(TESSAPLAY_HELP_FILE "")
if(NOT TESSAPLAY_CHMCMD)
  message(STATUS "chmcmd not found (package fp-utils): building without the help file")
  return()
endif()

set(manual_source "${PROJECT_SOURCE_DIR}/docs/manual")
set(manual_work "${CMAKE_CURRENT_BINARY_DIR}/manual")
file(GLOB manual_files CONFIGURE_DEPENDS "${manual_source}/*")

# The program's folder in the build tree.
get_target_property(program_dir TessaplayDevo RUNTIME_OUTPUT_DIRECTORY)
if(NOT program_dir)
  get_target_property(program_dir TessaplayDevo BINARY_DIR)
endif()
set(TESSAPLAY_HELP_FILE "${program_dir}/TessaplayDevo.chm")

# chmcmd writes beside the project file, so it compiles a copy of the sources.
add_custom_command(
  OUTPUT "${TESSAPLAY_HELP_FILE}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${manual_work}"
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${manual_source}" "${manual_work}"
  COMMAND "${CMAKE_COMMAND}" -E chdir "${manual_work}" "${TESSAPLAY_CHMCMD}" TessaplayDevo.hhp
  COMMAND "${CMAKE_COMMAND}" -E copy "${manual_work}/TessaplayDevo.chm" "${TESSAPLAY_HELP_FILE}"
  DEPENDS ${manual_files}
  COMMENT "Compiling the manual into TessaplayDevo.chm"
  VERBATIM)
add_custom_target(tessaplay_help_file ALL DEPENDS "${TESSAPLAY_HELP_FILE}")
