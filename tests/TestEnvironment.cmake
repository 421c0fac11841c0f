# The environment every test program runs in, in the main build and in the
# i386 build of the unit tests alike. Widgets use Qt's offscreen platform; a
# fixed locale keeps number texts deterministic. A test that needs another
# setting says so in its ENVIRONMENT, which comes later and wins.
set(TESSAPLAY_TEST_ENVIRONMENT QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8)
