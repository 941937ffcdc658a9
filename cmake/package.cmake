# The Debian package (scripts/package.sh): the two programs, the samples and the desktop
# files under /usr. Its dependencies are computed from the libraries the programs link
# (dpkg-shlibdeps), so they name the Debian Qt, libjpeg and C++ runtime packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrilo)
set(CPACK_PACKAGE_VENDOR Kavril)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "browse, chart and compare the roast recordings of a home coffee roaster")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kavrilo reads a folder of roast recordings, one file per roast, and shows them: a list\n\
with dates, weights and ratings, charts of one or many roasts, editing, the key figures\n\
of many roasts, repair of recordings that lost samples and playback profiles. It imports\n\
recordings from the recorder's folder under readable names. kavrilo-cli runs the same\n\
logic from scripts.")
set(CPACK_PACKAGE_CONTACT "Kavril <kavrilo@kavril.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system's plugin on Wayland desktops, and a font for the charts' texts; Qt's X11
# plugin comes with the linked Qt GUI library.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dejavu-core")
include(CPack)
