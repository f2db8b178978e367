# The package's dependency on libpng. The programs load libpng only when they
# write a PNG, so dpkg-shlibdeps never sees it: the dependency is the one
# libpng's own shlibs file gives its soname, as shlibdeps would have written.
#
# kelvinos_png_dependency(VAR): VAR is e.g. "libpng16-16 (>= 1.6.2-1)".
function(kelvinos_png_dependency var)
  find_package(PNG REQUIRED)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" _ "${PNG_VERSION_STRING}")
  set(library "libpng${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  set(soname_version "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  # Debian's name for libpng 1.6's package, where dpkg cannot tell.
  set(dependency "${library}-${soname_version}")
  find_program(KELVINOS_DPKG_QUERY dpkg-query)
  if(KELVINOS_DPKG_QUERY)
    execute_process(COMMAND ${KELVINOS_DPKG_QUERY} -S "*/${library}.so.${soname_version}"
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
