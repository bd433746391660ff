# The host programs built as Debian builds its packages' programs: the flags
# `dpkg-buildflags` gives with hardening=+all (stack protector, fortified
# library calls, format checks, PIE, read-only relocations bound at start).
# CMake does not read CPPFLAGS, so _FORTIFY_SOURCE is set here. The DOS and
# web builds take none of these: they compile with options of their own.
option(HARDENING "Build the host programs with Debian's hardening flags" ON)
if(NOT HARDENING)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
# AddressSanitizer replaces the library calls that fortifying checks.
if(NOT SANITIZE)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
