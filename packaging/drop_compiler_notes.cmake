# Run by CPack on the files it is about to package, after stripping them: the
# compiler's version notes (.comment) left out of the programs too, as Debian's
# own packaging tools leave them out.
if(NOT CPACK_KELVINOS_OBJCOPY)
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")  # ELF
    continue()
  endif()
  execute_process(
    COMMAND "${CPACK_KELVINOS_OBJCOPY}" --remove-section=.comment --remove-section=.note "${file}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not take the notes out of ${file}")
  endif()
endforeach()
