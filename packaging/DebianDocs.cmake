# What Debian asks of every package besides the program: the copyright file
# and the changelog in share/doc/<package>, and a manual page. (The HTML
# manual is not registered with doc-base: doc-base takes only pages under
# share/doc, which an administrator may leave out.) The changelog and the
# manual page are compressed at maximum level without a time stamp
# (gzip -9n), so the same source gives the same package.
find_program(TESSAPLAY_GZIP gzip REQUIRED)

set(debian_doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${TESSAPLAY_PACKAGE_NAME}")

# Compresses source into <build>/compressed/<name>.gz and installs it.
function(tessaplay_install_gzipped source name destination)
  set(work "${CMAKE_CURRENT_BINARY_DIR}/compressed")
  add_custom_command(
    OUTPUT "${work}/${name}.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${work}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${work}/${name}"
    COMMAND "${TESSAPLAY_GZIP}" -9nf "${work}/${name}"
    DEPENDS "${source}"
    VERBATIM)
  add_custom_target("tessaplay_gzip_${name}" ALL DEPENDS "${work}/${name}.gz")
  install(FILES "${work}/${name}.gz" DESTINATION "${destination}")
endfunction()

install(FILES copyright DESTINATION "${debian_doc_dir}")
# What lintian would say and is meant so, each with its reason.
install(FILES lintian-overrides DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides"
        RENAME "${TESSAPLAY_PACKAGE_NAME}")
tessaplay_install_gzipped("${CMAKE_CURRENT_SOURCE_DIR}/changelog" changelog.Debian "${debian_doc_dir}")

configure_file(TessaplayDevo.1.in "${CMAKE_CURRENT_BINARY_DIR}/TessaplayDevo.1" @ONLY)
tessaplay_install_gzipped("${CMAKE_CURRENT_BINARY_DIR}/TessaplayDevo.1" TessaplayDevo.1 "${CMAKE_INSTALL_MANDIR}/man1")
