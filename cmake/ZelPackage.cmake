# A Debian package of the install (`cpack -G DEB` in the build folder), as Debian's checker
# (lintian) and the desktop expect it: the dependencies of the native programs computed from the
# binaries, the programs stripped with their debug symbols in a -dbgsym package of their own, the
# changelog, manual pages and the software centre's metadata. The copyright file and the
# licences page are made beside the documentation (app/CMakeLists.txt).
#
# What the binaries do not name, the package still needs at run time: Node.js for zel-header and
# zel-lcd, rsvg-convert for zel-lcd --png, and the page's fonts: DejaVu and Liberation for its
# Latin texts, WenQuanYi Micro Hei for its Chinese ones (a message such as 檔案格式不符合! shows as
# empty boxes without a CJK font). scripts/lib/common.sh installs the same fonts; a test keeps the
# two lists in step.
include(GNUInstallDirs)
set(ZEL_PAGE_FONT_PACKAGES fonts-dejavu-core fonts-liberation fonts-wqy-microhei)
set(ZEL_RUNTIME_PACKAGES nodejs librsvg2-bin ${ZEL_PAGE_FONT_PACKAGES})
list(JOIN ZEL_RUNTIME_PACKAGES ", " ZEL_DEBIAN_DEPENDS)

set(ZEL_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(ZEL_PACKAGE_DIR ${PROJECT_BINARY_DIR}/packaging)
find_program(GZIP gzip REQUIRED)

# The maintainer, as the changelog's latest entry signs it.
file(STRINGS ${ZEL_PACKAGING}/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.+>)  .*$" "\\1" ZEL_PACKAGE_MAINTAINER "${signature}")

# The software centre's screenshot is the README's picture of the main window (made by
# scripts/screenshot). A software centre fetches it from a web address: AppStream takes no
# file in the package.
set(ZEL_SCREENSHOT_ADDRESS "https://zelvora.invalid/zel-segview/docs/main-window.png" CACHE STRING
    "Web address of docs/main-window.png for the software centre")

# Compressed as Debian wants its manual pages and changelogs: gzip -9, without name or time.
set(packaged)
function(zel_gzip source output)
  get_filename_component(folder ${output} DIRECTORY)
  string(REGEX REPLACE "\\.gz$" "" plain ${output})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${GZIP} -9nf ${plain}
    DEPENDS ${source} VERBATIM)
  set(packaged ${packaged} ${output} PARENT_SCOPE)
endfunction()

# Manual pages, one per installed program; tests/program/manual-pages.test.mjs keeps each in step
# with its program's usage.
set(ZEL_MANUAL_PAGES zel-segview zelctl zel-header zel-lcd zel-adapter-sim)
foreach(page IN LISTS ZEL_MANUAL_PAGES)
  zel_gzip(${ZEL_PACKAGING}/man/${page}.1 ${ZEL_PACKAGE_DIR}/man/${page}.1.gz)
  install(FILES ${ZEL_PACKAGE_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

zel_gzip(${ZEL_PACKAGING}/changelog ${ZEL_PACKAGE_DIR}/changelog.gz)
install(FILES ${ZEL_PACKAGE_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The software centre's entry, with its releases from the changelog and the adapters it drives
# from the udev rules.
set(metainfo ${ZEL_PACKAGE_DIR}/com.zelvora.SegView.metainfo.xml)
add_custom_command(
  OUTPUT ${metainfo}
  COMMAND ${NODE_EXECUTABLE} ${ZEL_PACKAGING}/tools/make-metainfo.mjs --out ${metainfo}
          --screenshot ${ZEL_SCREENSHOT_ADDRESS}
  DEPENDS ${ZEL_PACKAGING}/com.zelvora.SegView.metainfo.xml.in ${ZEL_PACKAGING}/changelog
          ${ZEL_PACKAGING}/70-zel-link.rules ${PROJECT_SOURCE_DIR}/docs/main-window.png
          ${ZEL_PACKAGING}/tools/make-metainfo.mjs ${ZEL_PACKAGING}/tools/metainfo.mjs
  COMMENT "Making the software centre's metadata" VERBATIM)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
add_custom_target(zel_package_files ALL DEPENDS ${packaged} ${metainfo})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zel-segview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Designer and live viewer for segment LCDs on microcontroller boards")
# The extended description, read here: CPack's own reading of a description file escapes it as
# XML (chip's becomes chip&apos;s in the package).
file(READ ${ZEL_PACKAGING}/description.txt CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZEL_PACKAGING}/description.txt)
set(CPACK_PACKAGE_CONTACT "${ZEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ZEL_DEBIAN_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# objcopy takes the debug symbols apart into zel-segview-dbgsym (a .ddeb beside the .deb) and
# strips the programs; stripping first (CPACK_STRIP_FILES) would leave it nothing to keep.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# cpack packages the build as it stands (scripts/test has built everything by then) instead of
# first building every target, the test suites among them, on one core.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
