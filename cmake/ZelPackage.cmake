# A Debian package of the install (`cpack -G DEB` in the build folder), with what the program needs
# at run time. The page's own texts need fonts: DejaVu and Liberation for its Latin texts, WenQuanYi
# Micro Hei for its Chinese ones (a message such as 檔案格式不符合! shows as empty boxes without a
# CJK font). scripts/lib/common.sh installs the same fonts; a test keeps the two lists in step.
set(ZEL_PAGE_FONT_PACKAGES fonts-dejavu-core fonts-liberation fonts-wqy-microhei)
set(ZEL_RUNTIME_PACKAGES libgtk-3-0 libwebkit2gtk-4.1-0 libjson-glib-1.0-0 libhidapi-hidraw0 libusb-1.0-0
    nodejs librsvg2-bin ${ZEL_PAGE_FONT_PACKAGES})
list(JOIN ZEL_RUNTIME_PACKAGES ", " ZEL_DEBIAN_DEPENDS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zel-segview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Designer and live viewer for segment LCDs on microcontroller boards")
set(CPACK_PACKAGE_CONTACT "Zelvora")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ZEL_DEBIAN_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
