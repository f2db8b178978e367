# Copies the three pictures from DATA into the page in OUT; a missing one is
# left out with a warning (the page says so when played), and an old copy of
# it goes, so that the page never shows pictures from another build.
#   cmake -DDATA=DIR -DOUT=DIR -P frontends/web/copy_pictures.cmake
foreach(picture KELV2.PCX GARRA.PCX SCEN2.PCX)
  if(EXISTS "${DATA}/${picture}")
    configure_file("${DATA}/${picture}" "${OUT}/${picture}" COPYONLY)
  else()
    file(REMOVE "${OUT}/${picture}")
    message(WARNING "${DATA}/${picture} is missing; the page will say so when played")
  endif()
endforeach()
