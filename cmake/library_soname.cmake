# kelvinos_library_soname(VAR NAME LIBRARY_DIRS...): VAR is the soname of the
# shared library libNAME.so found in LIBRARY_DIRS (e.g. "libwebpmux.so.3"),
# the name a program that loads it itself must ask for.
function(kelvinos_library_soname var name)
  find_library(KELVINOS_SHARED_${name} NAMES lib${name}.so HINTS ${ARGN})
  if(NOT KELVINOS_SHARED_${name})
    message(FATAL_ERROR "lib${name}.so is not installed (its -dev package gives it)")
  endif()
  set(soname)
  if(CMAKE_OBJDUMP)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${KELVINOS_SHARED_${name}}
      OUTPUT_VARIABLE headers RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND headers MATCHES "SONAME +([^ \n]+)")
      set(soname ${CMAKE_MATCH_1})
    endif()
  endif()
  if(NOT soname)
    # Without objdump: libtool's names, libNAME.so.MAJOR.MINOR.PATCH for
    # the soname libNAME.so.MAJOR.
    file(REAL_PATH ${KELVINOS_SHARED_${name}} file)
    get_filename_component(file ${file} NAME)
    if(NOT file MATCHES "^(lib${name}\\.so\\.[0-9]+)")
      message(FATAL_ERROR "the soname of ${KELVINOS_SHARED_${name}} cannot be read")
    endif()
    set(soname ${CMAKE_MATCH_1})
  endif()
  set(${var} ${soname} PARENT_SCOPE)
endfunction()
