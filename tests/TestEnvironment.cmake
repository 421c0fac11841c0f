# The environment every test program runs in, in the main build and in the
# i386 build of the unit tests alike. Widgets use Qt's offscreen platform; a
# fixed locale keeps number texts deterministic. A test that needs another
# setting says so in its ENVIRONMENT, which comes later and wins.
set(TESSAPLAY_TEST_ENVIRONMENT QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8)

# Built with the sanitizers: the first memory error or undefined behaviour
# ends the test program with its stack. GLib hands out plain malloc blocks so
# the address checks see GStreamer's own memory too. The leak check ignores
# what the libraries allocate once and keep for the whole process.
if(TESSAPLAY_SANITIZE)
  set(sanitizer_dir ${CMAKE_CURRENT_LIST_DIR}/sanitizer)
  list(APPEND TESSAPLAY_TEST_ENVIRONMENT
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${sanitizer_dir}/leaks.supp:print_suppressions=0"
    G_SLICE=always-malloc)
endif()
