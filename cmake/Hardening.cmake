# The protections Debian builds its own packages with (dpkg-buildflags with
# hardening=+all): checked string and memory functions, stack protection,
# and a relocation table that is read-only once the program has started.
# The sanitizer builds leave them out: they bring their own checks, and
# _FORTIFY_SOURCE's wrappers hide accesses from AddressSanitizer. The
# checked functions need the optimiser, so a Debug build goes without them.
if(NOT TESSAPLAY_SANITIZE)
  add_compile_options(-fstack-protector-strong "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
