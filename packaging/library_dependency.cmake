# The package's dependencies on the libraries its programs load themselves,
# when an export first needs them (libpng, libwebp): dpkg-shlibdeps never
# sees those, so each is the one the library's own shlibs file gives its
# soname, as shlibdeps would have written.
include(${PROJECT_SOURCE_DIR}/cmake/library_soname.cmake)

# kelvinos_library_dependency(VAR SONAME): VAR is e.g. "libwebpmux3 (>= 1.2.4)"
# for the SONAME "libwebpmux.so.3".
function(kelvinos_library_dependency var soname)
  if(NOT soname MATCHES "^(.+)\\.so\\.([^.]+)")
    message(FATAL_ERROR "${soname} is not a shared library's soname")
  endif()
  set(library ${CMAKE_MATCH_1})
  set(soname_version ${CMAKE_MATCH_2})
  # Where dpkg cannot tell, the package's name by Debian's rule: the
  # library's name and its soname's version, with a dash between two digits,
  # in small letters.
  if(library MATCHES "[0-9]$")
    set(dependency "${library}-${soname_version}")
  else()
    set(dependency "${library}${soname_version}")
  endif()
  string(TOLOWER "${dependency}" dependency)
  find_program(KELVINOS_DPKG_QUERY dpkg-query)
  if(KELVINOS_DPKG_QUERY)
    execute_process(COMMAND ${KELVINOS_DPKG_QUERY} -S "*/${soname}"
      OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND owner MATCHES "^([^:, ]+)")
      set(package ${CMAKE_MATCH_1})
      set(dependency ${package})
      execute_process(COMMAND ${KELVINOS_DPKG_QUERY} --control-show ${package} shlibs
        OUTPUT_VARIABLE shlibs RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed AND shlibs MATCHES "(^|\n)${library} ${soname_version} ([^\n]+)")
        set(dependency "${CMAKE_MATCH_2}")
      endif()
    endif()
  endif()
  set(${var} "${dependency}" PARENT_SCOPE)
endfunction()

# kelvinos_loaded_library_dependencies(VAR): VAR is the dependencies on
# libpng, libwebpmux and libwebp, e.g. "libpng16-16 (>= 1.6.2-1), ...".
function(kelvinos_loaded_library_dependencies var)
  # libpng's soname, as its headers give it (frontends/common/png_library.cpp).
  find_package(PNG REQUIRED)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" _ "${PNG_VERSION_STRING}")
  set(sonames "libpng${CMAKE_MATCH_1}${CMAKE_MATCH_2}.so.${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  find_package(PkgConfig REQUIRED)
  pkg_get_variable(webp_libdir libwebpmux libdir)
  foreach(name IN ITEMS webpmux webp)
    kelvinos_library_soname(soname ${name} ${webp_libdir})
    list(APPEND sonames ${soname})
  endforeach()
  set(dependencies)
  foreach(soname IN LISTS sonames)
    kelvinos_library_dependency(dependency ${soname})
    list(APPEND dependencies "${dependency}")
  endforeach()
  list(JOIN dependencies ", " dependencies)
  set(${var} "${dependencies}" PARENT_SCOPE)
endfunction()
