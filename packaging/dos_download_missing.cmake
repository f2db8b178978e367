# Where KELVINOS.COM cannot be built, dos-zip says so rather than being unknown.
add_custom_target(dos-zip
  COMMAND ${CMAKE_COMMAND} -E echo "KELVINOS.ZIP needs KELVINOS.COM, which this build skips: see CMake's messages (sh tools/setup.sh dos-zip installs what it needs)"
  COMMAND ${CMAKE_COMMAND} -E false
  VERBATIM)
