# The renderer is started once for every export, and a tenth of its time went
# to the dynamic loader mapping and relocating its nine libraries, most of it
# for the C++ runtime. Where the archives of WebP are installed (Debian:
# libwebp-dev) it is linked from them, and the C++ runtime from its own.
# libpng and zlib stay shared, as Debian asks of every package (lintian's
# embedded-library), and are loaded only by the first PNG written
# (frontends/common/png_library.h); the C and maths libraries stay shared
# too, so that LD_PRELOAD still reaches malloc for the tests. Sanitizers need
# their dynamic runtime.
option(KELVINOS_STATIC_RENDERER
  "Link kelvinos2-render with the WebP and C++ libraries' archives where they are installed" ON)

# kelvinos_archive(VAR SHARED_TARGET INCLUDE_DIRS ARCHIVE...): VAR names an
# interface target on the archives, or SHARED_TARGET where one is missing or
# the renderer is not to be static.
function(kelvinos_archive var shared includes)
  set(${var} ${shared} PARENT_SCOPE)
  if(NOT KELVINOS_STATIC_RENDERER OR KELVINOS_SANITIZE)
    return()
  endif()
  set(archives)
  foreach(name IN LISTS ARGN)
    find_library(KELVINOS_ARCHIVE_${name} NAMES lib${name}.a)
    if(NOT KELVINOS_ARCHIVE_${name})
      return()
    endif()
    list(APPEND archives ${KELVINOS_ARCHIVE_${name}})
  endforeach()
  string(REPLACE ";" "_" target_name "kelvinos_archives_${ARGN}")
  add_library(${target_name} INTERFACE)
  target_link_libraries(${target_name} INTERFACE ${archives})
  target_include_directories(${target_name} SYSTEM INTERFACE ${includes})
  set(${var} ${target_name} PARENT_SCOPE)
endfunction()

# Whether the renderer links its C++ runtime statically: every picture library
# given came from its archive.
function(kelvinos_static_renderer var)
  set(${var} OFF PARENT_SCOPE)
  foreach(target IN LISTS ARGN)
    if(NOT target MATCHES "^kelvinos_archives_")
      return()
    endif()
  endforeach()
  set(${var} ON PARENT_SCOPE)
endfunction()
