# The Windows installer (target zel_installer, built by scripts/windows): the programs stripped of
# their debug information and the documentation page put together in a staging folder, then NSIS
# (makensis, Debian package nsis) makes one setup program of them from
# packaging/windows/zel-segview.nsi.in. Included from app/CMakeLists.txt, where the program's icon is
# made.
find_program(MAKENSIS makensis)
find_program(ZEL_MINGW_STRIP ${ZEL_MINGW_PREFIX}-strip)
if(NOT MAKENSIS OR NOT ZEL_MINGW_STRIP)
  message(STATUS "makensis or ${ZEL_MINGW_PREFIX}-strip missing: no installer (apt-get install nsis binutils-mingw-w64-x86-64)")
  return()
endif()

set(ZEL_STAGE_DIR ${PROJECT_BINARY_DIR}/installer-stage)
set(ZEL_INSTALLER_FILE ${PROJECT_BINARY_DIR}/zel-segview-${PROJECT_VERSION}-setup.exe)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/zel-segview.nsi.in ${PROJECT_BINARY_DIR}/zel-segview.nsi @ONLY)
set(staged)
foreach(program zel-segview zelctl zel-adapter-sim)
  add_custom_command(
    OUTPUT ${ZEL_STAGE_DIR}/${program}.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_STAGE_DIR}
    COMMAND ${ZEL_MINGW_STRIP} -o ${ZEL_STAGE_DIR}/${program}.exe $<TARGET_FILE:${program}>
    DEPENDS ${program}
    COMMENT "Staging ${program}.exe for the installer")
  list(APPEND staged ${ZEL_STAGE_DIR}/${program}.exe)
endforeach()
add_custom_command(
  OUTPUT ${ZEL_STAGE_DIR}/doc/README.html ${ZEL_STAGE_DIR}/doc/docs/main-window.png
         ${ZEL_STAGE_DIR}/doc/${ZEL_NOTICES_PAGE} ${ZEL_STAGE_DIR}/doc/copyright
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZEL_DOC_DIR} ${ZEL_STAGE_DIR}/doc
  DEPENDS zel_doc zel_notices ${ZEL_DOC_DIR}/${ZEL_DOC_PAGE} ${ZEL_DOC_DIR}/${ZEL_NOTICES_PAGE}
  COMMENT "Staging the documentation and the licences for the installer")
add_custom_command(
  OUTPUT ${ZEL_INSTALLER_FILE}
  COMMAND ${MAKENSIS} -V2 -NOCD ${PROJECT_BINARY_DIR}/zel-segview.nsi
  DEPENDS ${staged} ${ZEL_STAGE_DIR}/doc/README.html ${PROJECT_BINARY_DIR}/zel-segview.nsi ${ZEL_ICON_FILE}
  COMMENT "Making the installer with NSIS")
add_custom_target(zel_installer DEPENDS ${ZEL_INSTALLER_FILE})
