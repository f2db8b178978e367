# Writes the C++ sources of the web page, one a line, to the file OUT:
#   cmake -DOUT=FILE -P frontends/web/list_sources.cmake
# The show, the emulated PC and the host come from cmake/sources.cmake, as in
# the native build; the page's own files are frontends/web/*.cpp.
get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
include("${ROOT}/cmake/sources.cmake")
set(WEB_GLOBS ${KELVINOS_SHOW_SOURCE_GLOBS} frontends/web/*.cpp)
list(TRANSFORM WEB_GLOBS PREPEND "${ROOT}/")
file(GLOB WEB_SOURCES ${WEB_GLOBS})
foreach(source IN LISTS KELVINOS_PC_SOURCES KELVINOS_HOST_SOURCES)
  list(APPEND WEB_SOURCES "${ROOT}/${source}")
endforeach()
list(SORT WEB_SOURCES)
list(JOIN WEB_SOURCES "\n" TEXT)
file(WRITE "${OUT}" "${TEXT}\n")
