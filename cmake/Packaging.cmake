# `make deb`: a Debian package of both programs with everything `cmake --install` puts under the
# prefix (sounds, help pages, icon, desktop entry, manual pages, AppStream metainfo), installed
# under /usr. The run-time dependencies on libraries come from dpkg-shlibdeps reading the built
# programs; the package names after them are what no tool can read from a binary.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME inkwagon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Inkwagon")
set(CPACK_PACKAGE_CONTACT "Inkwagon maintainers <maintainers@inkwagon.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline mail reader for QWK packets from bulletin boards")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${IW_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The cell font by name; the X11 platform plugin, which Qt loads at run time and so no library
# dependency names; arj for the ARJ packets that the archive layer unpacks with it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "arj")
# xdg-open: the help pages in the browser and the file manager of the Run menu; a system
# dictionary for the spell checker beside the user's own word list.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The extended description, below the summary line that CPack puts first.
set(CPACK_PACKAGE_DESCRIPTION
    "Inkwagon reads the QWK mail packets that bulletin boards send and writes the
REP reply packets they take back. It shows the boards' code page 437 art and
colours, keeps replies in an outbox until they are packed, and keeps messages
in folders. inkwagon-tool lists, shows and makes packets from the command
line.")

include(CPack)
