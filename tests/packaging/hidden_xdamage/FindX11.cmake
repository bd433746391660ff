# FindX11 as on a machine without libxdamage-dev: X11 itself found, its
# damage extension not.
include(${CMAKE_ROOT}/Modules/FindX11.cmake)
set(X11_Xdamage_FOUND FALSE)
unset(X11_Xdamage_INCLUDE_PATH)
