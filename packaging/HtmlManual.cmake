# The user manual as web pages, for desktops without a viewer for compiled
# help: Help > Manual falls back to <program folder>/manual/index.html. The
# build tree gets a copy beside the program; the installation keeps the pages
# under share/tessaplay-devo/manual, linked beside the program.
set(manual_source "${PROJECT_SOURCE_DIR}/docs/manual")
# The pages and their style sheet; the help compiler's project files stay out.
file(GLOB TESSAPLAY_MANUAL_PAGES CONFIGURE_DEPENDS "${manual_source}/*.html" "${manual_source}/*.css")

get_target_property(program_dir TessaplayDevo RUNTIME_OUTPUT_DIRECTORY)
if(NOT program_dir)
  get_target_property(program_dir TessaplayDevo BINARY_DIR)
endif()
set(build_manual "${program_dir}/manual")

set(build_manual_pages "")
foreach(page IN LISTS TESSAPLAY_MANUAL_PAGES)
  get_filename_component(name "${page}" NAME)
  add_custom_command(
    OUTPUT "${build_manual}/${name}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${page}" "${build_manual}/${name}"
    DEPENDS "${page}"
    VERBATIM)
  list(APPEND build_manual_pages "${build_manual}/${name}")
endforeach()
add_custom_target(tessaplay_html_manual ALL DEPENDS ${build_manual_pages})
add_dependencies(TessaplayDevo tessaplay_html_manual)

set(TESSAPLAY_MANUAL_DIR "${TESSAPLAY_DATA_DIR}/manual")
