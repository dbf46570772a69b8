# Installing and packaging: `cmake --install build --prefix P` lays Tabrio out as a
# desktop program (P/bin/tabrio, its resources in P/share/tabrio, the desktop entry,
# icons, AppStream metainfo, man page and licence), and `cpack -G DEB` in the build
# directory makes a Debian package of the same files.
include(GNUInstallDirs)

set(TABRIO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TABRIO_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)
set(TABRIO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tabrio)

# The version and release date reach the metainfo and the man page from the project.
configure_file(${TABRIO_PACKAGING_DIR}/org.tabrio.Tabrio.metainfo.xml.in
               ${TABRIO_GENERATED_DIR}/org.tabrio.Tabrio.metainfo.xml @ONLY)
configure_file(${TABRIO_PACKAGING_DIR}/tabrio.6.in ${TABRIO_GENERATED_DIR}/tabrio.6 @ONLY)
# Debian keeps man pages compressed, without a time stamp (-n) so builds are reproducible.
find_program(TABRIO_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${TABRIO_GENERATED_DIR}/tabrio.6.gz
  COMMAND ${TABRIO_GZIP} -9nkf ${TABRIO_GENERATED_DIR}/tabrio.6
  DEPENDS ${TABRIO_GENERATED_DIR}/tabrio.6
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${TABRIO_GENERATED_DIR}/tabrio.6.gz)

install(TARGETS tabrio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TABRIO_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tabrio
        PATTERN .stamp EXCLUDE
        PATTERN .assetgen EXCLUDE)
install(DIRECTORY ${TABRIO_RESOURCE_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${TABRIO_PACKAGING_DIR}/org.tabrio.Tabrio.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TABRIO_GENERATED_DIR}/org.tabrio.Tabrio.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TABRIO_GENERATED_DIR}/tabrio.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${TABRIO_PACKAGING_DIR}/copyright
        DESTINATION ${TABRIO_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabrio)
set(CPACK_PACKAGE_VENDOR "The Tabrio project")
set(CPACK_PACKAGE_CONTACT "The Tabrio project <contact@tabrio.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chalkboard for young children")
set(CPACK_PACKAGE_DESCRIPTION
    "A child draws with coloured chalk on a black or green board, wipes it with a
sponge, and copies arithmetic exercises and handwriting models laid over the
board. A parent saves, opens and shares drawings behind a parental gate; a
kiosk mode keeps the board full screen until a grown-up closes it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tabrio.example/)
# The shared libraries the program links, with the versions dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The About page's links and the window's links open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
