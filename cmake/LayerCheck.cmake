# The layers' include rule, checked on every build: a file of a layer may
# include files of its own layer and of the layers below it, never one above.
# Includes name their file from the repository's root, so include paths per
# library cannot tell the layers apart; this check reads the #include lines
# instead. A file's layer is the library whose sources list it; a header
# takes the layer of the source file of its name, and a header without one
# must be listed in its library's sources.
#
# Included by the main build: tessaplay_check_layers(<layer>... bottom up)
# makes the target layer_check that every layer's library waits for.
# Run as a script (cmake -P) by that target, it checks and fails with one
# line per wrong-way include.
cmake_minimum_required(VERSION 3.25)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(tessaplay_check_layers)
    set(map "# Each layer's files, bottom up, for cmake/LayerCheck.cmake.\nset(layers ${ARGN})\n")
    set(watched)
    foreach(layer IN LISTS ARGN)
      get_target_property(sources tessaplay_${layer} SOURCES)
      set(files)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" NORMALIZE)
        list(APPEND watched "${source}")
        cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
        if(EXISTS "${header}")
          list(APPEND watched "${header}")
        endif()
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
        list(APPEND files "${source}")
      endforeach()
      string(APPEND map "set(files_${layer} ${files})\n")
    endforeach()
    set(map_file "${PROJECT_BINARY_DIR}/LayerFiles.cmake")
    file(CONFIGURE OUTPUT "${map_file}" CONTENT "${map}" @ONLY)

    set(stamp "${PROJECT_BINARY_DIR}/layer_check.stamp")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR} -DLAYER_FILES=${map_file}
              -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
      DEPENDS ${watched} "${map_file}" ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      COMMENT "Checking that no layer includes a layer above it"
      VERBATIM)
    add_custom_target(layer_check DEPENDS "${stamp}")
    foreach(layer IN LISTS ARGN)
      add_dependencies(tessaplay_${layer} layer_check)
    endforeach()
  endfunction()
  return()
endif()

include("${LAYER_FILES}")

# Every file's layer and the layer's place from the bottom.
set(checked)
set(rank 0)
foreach(layer IN LISTS layers)
  foreach(file IN LISTS files_${layer})
    set("layer_of_${file}" ${layer})
    set("rank_of_${file}" ${rank})
    list(APPEND checked "${file}")
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
# Headers take the layer of their source file.
foreach(file IN LISTS checked)
  cmake_path(REPLACE_EXTENSION file LAST_ONLY .h OUTPUT_VARIABLE header)
  if(NOT header STREQUAL file AND NOT DEFINED "layer_of_${header}" AND EXISTS "${SOURCE_ROOT}/${header}")
    set("layer_of_${header}" ${layer_of_${file}})
    set("rank_of_${header}" ${rank_of_${file}})
    list(APPEND checked "${header}")
  endif()
endforeach()

set(faults)
foreach(file IN LISTS checked)
  file(READ "${SOURCE_ROOT}/${file}" text)
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*[\"<][^\">\n]+[\">]" includes "${text}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE ".*include[ \t]*[\"<]([^\">\n]+)[\">]$" "\\1" included "${line}")
    # Only the repository's own files have a layer; library headers pass.
    if(NOT EXISTS "${SOURCE_ROOT}/${included}" OR IS_DIRECTORY "${SOURCE_ROOT}/${included}")
      continue()
    endif()
    set(fault "")
    if(NOT DEFINED "layer_of_${included}")
      set(fault "the ${layer_of_${file}} layer includes \"${included}\", which is in no layer: list it in the sources of its layer's library")
    elseif(rank_of_${included} GREATER rank_of_${file})
      set(allowed)
      foreach(layer IN LISTS layers)
        list(APPEND allowed ${layer})
        if(layer STREQUAL layer_of_${file})
          break()
        endif()
      endforeach()
      list(JOIN allowed ", " allowed)
      set(fault "the ${layer_of_${file}} layer includes \"${included}\" of the ${layer_of_${included}} layer above it (it may include only ${allowed})")
    endif()
    if(fault)
      # The line number, for editors that jump to file:line.
      string(FIND "${text}" "${line}" at)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}\n")
      list(LENGTH breaks number)
      if(line MATCHES "^\n")
        math(EXPR number "${number} + 1")
      endif()
      list(APPEND faults "${SOURCE_ROOT}/${file}:${number}: error: ${fault}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message("${report}")
  list(LENGTH faults count)
  message(FATAL_ERROR "Layer check: ${count} include(s) against the layers (figures < media < engine < ui, see docs/ARCHITECTURE.md)")
endif()
