# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install`
# installs: both programs, the manual and manual pages, the completions, the
# desktop entry, the icons and the AppStream file. Its dependencies come from
# dpkg-shlibdeps, reading the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME markstow)
set(CPACK_PACKAGE_VENDOR "The Markstow developers")
set(CPACK_PACKAGE_CONTACT "The Markstow developers <markstow@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file copied web addresses into your bookmark files")
set(CPACK_PACKAGE_DESCRIPTION
    "Copy a link, or any block of text that holds one: Markstow finds the
address, repairs and checks it, proposes a name and a description, and
files it as a bookmark into your bookmark files (Netscape HTML, Opera,
Mosaic and CompuServe hotlists, CSV lists, Internet shortcuts, XBEL,
Firefox and the Chromium family), in the right folder and in each
file's own format. markstow-cli does the same work from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian wants the copyright and changelog files in the package's doc folder.
set(markstow_package_docs ${CMAKE_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${markstow_package_docs})
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright ${markstow_package_docs}/copyright COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${markstow_package_docs}/changelog @ONLY)
add_custom_command(
  OUTPUT ${markstow_package_docs}/changelog.gz
  COMMAND gzip -9nkf ${markstow_package_docs}/changelog
  DEPENDS ${markstow_package_docs}/changelog
  VERBATIM)
add_custom_target(markstow_package_docs ALL DEPENDS ${markstow_package_docs}/changelog.gz)
install(FILES ${markstow_package_docs}/copyright ${markstow_package_docs}/changelog.gz DESTINATION share/doc/markstow)
# What lintian would call a fault but is chosen, each with its reason.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION share/lintian/overrides RENAME markstow)
include(CPack)
