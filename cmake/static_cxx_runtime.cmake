# The renderer is started once for every export, and the dynamic loader's
# mapping and relocating of the C++ runtime at each start cost more than many
# of those runs' own work. Where the C++ runtime's archive is installed the
# renderer takes it in; libpng and libwebp stay shared, as Debian asks of
# every package (lintian's embedded-library), and are loaded by the first
# export that writes them (frontends/common/shared_library.h). The C library
# stays shared, so that LD_PRELOAD still reaches malloc for the tests.
# Sanitizers need their dynamic runtime.
option(KELVINOS_STATIC_RENDERER
  "Link kelvinos2-render with the C++ runtime's archive where it is installed" ON)

# kelvinos_static_cxx_runtime(TARGET): links TARGET's C++ runtime statically
# where it can be.
function(kelvinos_static_cxx_runtime target)
  if(NOT KELVINOS_STATIC_RENDERER OR KELVINOS_SANITIZE)
    return()
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-libstdc++ -static-libgcc)
  check_cxx_source_compiles("#include <string>\nint main(int c, char**) { return std::to_string(c).size() == 0; }"
    KELVINOS_HAS_STATIC_CXX_RUNTIME)
  if(KELVINOS_HAS_STATIC_CXX_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
