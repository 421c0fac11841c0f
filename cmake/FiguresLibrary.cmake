# tessaplay_figures, the bottom layer: the program's files that compute and
# nothing else. Time texts, number texts, guarded truncation, the shown
# picture and frame sizes, a graph's time line, cell layout and hit test, progress and seek
# figures and the texts of the time under the pointer and of the cells' names,
# the cells' moments and a contact sheet's picture size, the first window
# fitted to the screen, letterbox, volume and rate figures, the cells' sound
# levels, PulseAudio channel levels,
# which pipeline a table's cell takes over at the loop, and whether a table's
# cells land at their targets in time.
#
# The one list of these files. The main build includes it, and so does the
# i386 build of the unit tests (tests/i386), which builds nothing else of the
# program. Each file stays in the folder of its subject; a header without a
# source file of its name is listed too, so the layer check knows its layer.
#
# Qt Core for QString, QLocale and QSize. The channel levels convert to and
# from pa_cvolume and ask libpulse whether one is valid, so the layer links
# the PulseAudio client library too (no connection, no main loop).
get_filename_component(tessaplay_source_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

add_library(tessaplay_figures STATIC)
target_sources(tessaplay_figures PRIVATE
  ${tessaplay_source_root}/app/WindowFit.cpp
  ${tessaplay_source_root}/engine/NumberText.cpp
  ${tessaplay_source_root}/engine/TimeText.cpp
  ${tessaplay_source_root}/engine/Truncate.h
  ${tessaplay_source_root}/engine/media/video/DisplaySize.cpp
  ${tessaplay_source_root}/engine/media/video/FrameSize.cpp
  ${tessaplay_source_root}/engine/media/gst/LandingPace.cpp
  ${tessaplay_source_root}/engine/media/gst/PlaybackTimeLine.h
  ${tessaplay_source_root}/engine/media/gst/RelayPlan.cpp
  ${tessaplay_source_root}/single/Letterbox.cpp
  ${tessaplay_source_root}/sound/CellSound.cpp
  ${tessaplay_source_root}/sound/PulseLevels.cpp
  ${tessaplay_source_root}/sound/SoundFigures.cpp
  ${tessaplay_source_root}/table/CellLayout.cpp
  ${tessaplay_source_root}/table/CellTexts.cpp
  ${tessaplay_source_root}/table/CellMoments.cpp
  ${tessaplay_source_root}/table/ProgressFigures.cpp
)
# Includes name their file from the repository's root ("table/CellLayout.h").
target_include_directories(tessaplay_figures PUBLIC ${tessaplay_source_root})
target_link_libraries(tessaplay_figures PUBLIC Qt6::Core PkgConfig::PULSE)
