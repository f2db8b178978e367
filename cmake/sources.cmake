# Which files make the parts of the program that every build shares: the show,
# the emulated PC and the host the front ends play it through. The native
# build reads this, and so do the web page's (frontends/web/CMakeLists.txt)
# and the DOS program's (the show's sources), so that a file added here is in each.
# Paths are relative to the source tree's top.

# The show: plain procedural code on the PC services of platform/pc.h.
set(KELVINOS_SHOW_SOURCE_GLOBS driver/*.cpp graphics/*.cpp walkers/*.cpp script/*.cpp)

# The emulated PC, but for its ROM font table, which the build makes from platform/emulated/rom-font.txt.
set(KELVINOS_PC_SOURCES
  platform/emulated/vga.cpp
  platform/emulated/timer.cpp
  platform/emulated/keyboard.cpp
  platform/emulated/stop.cpp
  platform/emulated/rom_font_loader.cpp)

# What every front end needs to play the show and show its subtitles, the web page included.
set(KELVINOS_HOST_SOURCES
  frontends/common/present.cpp
  frontends/common/pc_keys.cpp
  frontends/common/whole_number.cpp
  frontends/common/tick_time.cpp
  frontends/common/player_keys.cpp
  frontends/common/player.cpp
  frontends/common/on_screen_display.cpp
  frontends/common/picture_changes.cpp
  frontends/common/stop_signals.cpp
  frontends/common/exit_path.cpp
  frontends/common/show_host.cpp
  frontends/common/caption_text.cpp
  frontends/common/subtitle_track.cpp
  frontends/common/subtitle_file.cpp
  frontends/common/subtitle_selection.cpp)
