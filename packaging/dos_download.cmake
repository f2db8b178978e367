# The DOS download, KELVINOS.ZIP: the program, the three pictures and the two
# texts in DOS text (code page 850, CR LF), under 8.3 names, in a fixed order
# and with one date, so that the same sources give the same bytes. Included
# where KELVINOS.COM is built; the package carries the program too, beside the
# pictures, ready to copy onto a DOS machine's disk.
set(KELVINOS_DOS_ZIP ${CMAKE_CURRENT_BINARY_DIR}/KELVINOS.ZIP)
set(download_texts ${PROJECT_SOURCE_DIR}/packaging/dos-download)
add_custom_command(
  OUTPUT ${KELVINOS_DOS_ZIP}
  COMMAND make_dos_zip ${KELVINOS_DOS_ZIP} ${KELVINOS_RELEASE_DATE}
    KELVINOS.COM=${KELVINOS_DOS_COM}
    KELV2.PCX=${PROJECT_SOURCE_DIR}/data/KELV2.PCX
    GARRA.PCX=${PROJECT_SOURCE_DIR}/data/GARRA.PCX
    SCEN2.PCX=${PROJECT_SOURCE_DIR}/data/SCEN2.PCX
    --text LEIAME.TXT=${download_texts}/LEIAME.TXT
    --text README.TXT=${download_texts}/README.TXT
  DEPENDS make_dos_zip ${KELVINOS_DOS_COM} ${download_texts}/LEIAME.TXT ${download_texts}/README.TXT
    ${PROJECT_SOURCE_DIR}/data/KELV2.PCX ${PROJECT_SOURCE_DIR}/data/GARRA.PCX
    ${PROJECT_SOURCE_DIR}/data/SCEN2.PCX
  COMMENT "Packing KELVINOS.ZIP"
  VERBATIM)
add_custom_target(dos-zip ALL DEPENDS ${KELVINOS_DOS_ZIP})
set(KELVINOS_DOS_ZIP ${KELVINOS_DOS_ZIP} PARENT_SCOPE)
install(FILES ${KELVINOS_DOS_COM} DESTINATION ${KELVINOS_DATA_INSTALL_DIR})
