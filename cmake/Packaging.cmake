# The Debian packages of what `cmake --install` lays out: `cpack` in a built tree makes
# "hollowseek" (the program, its desktop entry, icon and metainfo) and "hollowseek-data" (the
# art, for every architecture). The libraries the program links become its dependencies through
# dpkg-shlibdeps; what it only reaches at run time is named here: the system font its toasts ask
# fontconfig for, and the opener of addresses.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "hollowseek")
set(CPACK_PACKAGE_VENDOR "Hollowseek")
set(CPACK_PACKAGE_CONTACT "Hollowseek developers <developers@hollowseek.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL program data)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME "hollowseek")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "fonts-roboto-unhinted | fonts-roboto-hinted, xdg-utils")
set(CPACK_DEBIAN_DATA_PACKAGE_NAME "hollowseek-data")
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE "all")

include(CPack)
cpack_add_component(data DESCRIPTION "hidden-object puzzle game (art, fonts and sounds)
The pictures, sprite sheets, fonts, particles, sounds and seed catalog of Hollowseek, for
every screen profile built.")
cpack_add_component(program DEPENDS data DESCRIPTION "hidden-object puzzle game
Twelve painted scenes, ten objects to find in each against a three-minute clock, with drag
and pinch zoom, hints, stars and three play modes.")
