# The Debian package: `cmake --build build --target package` makes ondrel_<version>-1_amd64.deb
# in the build folder from the standard installation (app/CMakeLists.txt) under /usr, plus the
# files only a package carries (its copyright, changelog and lintian overrides), which a plain
# `cmake --install` leaves out.
include(GNUInstallDirs)
set(ONDREL_DEB_MAINTAINER "Ondrel developers <ondrel@example.org>")
# The Debian revision: a package with one has its changelog in changelog.Debian.gz.
set(ONDREL_DEB_RELEASE 1)
set(ONDREL_DEB_VERSION "${PROJECT_VERSION}-${ONDREL_DEB_RELEASE}")

# The changelog's date is in RFC 2822 form, the weekday included.
execute_process(COMMAND date -u -d "${ONDREL_RELEASE_DATE}" -R
    OUTPUT_VARIABLE ONDREL_DEB_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(deb_dir ${CMAKE_BINARY_DIR}/debian)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in ${deb_dir}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${deb_dir}/changelog.Debian.gz
    COMMAND gzip -9 -n -c ${deb_dir}/changelog.Debian > ${deb_dir}/changelog.Debian.gz
    DEPENDS ${deb_dir}/changelog.Debian VERBATIM)
add_custom_target(ondrel_deb_changelog ALL DEPENDS ${deb_dir}/changelog.Debian.gz)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${deb_dir}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ondrel COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ondrel
    COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ondrel developers")
set(CPACK_PACKAGE_CONTACT "${ONDREL_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package holding both the standard installation and the package's own files.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ONDREL_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher panel for programs, files, folders and web addresses")
set(CPACK_PACKAGE_DESCRIPTION
    "Ondrel keeps shortcuts in a small window: drag a program, a file, a folder
or a web address onto it and it becomes an item with its own icon, opened by
a click. Items are grouped into named categories and three fixed pages, with
six quick-launch slots and a search by name or by the pinyin of a Chinese
name. The window's texts are in Simplified Chinese.")
# The libraries come from what the program links; the rest is what it loads or runs: a CJK
# font (else every Chinese text is boxes), Qt's SVG plug-ins (icons of themes and desktop
# entries are often SVG only), Qt's Wayland plug-in, and xdg-open to open files and addresses.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-wqy-microhei | fonts-noto-cjk, libqt6svg6, qt6-wayland, xdg-utils")

include(CPack)
