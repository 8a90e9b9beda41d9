# `cpack` (in the build folder) makes the Debian package hollowseek_VERSION_ARCH.deb. Its
# dependencies are the shared libraries the program links (found by dpkg-shlibdeps) and the
# system font the game writes its messages in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hollowseek)
set(CPACK_PACKAGE_VENDOR "Hollowseek")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hidden-object puzzle game in painted night scenes")
set(CPACK_PACKAGE_DESCRIPTION
    "Twelve painted scenes, ten objects to find in each against a three-minute clock, hints, stars and three play modes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Hollowseek developers <hollowseek@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# CPack's own shlibdeps step runs `file` on each of the thousands of art files; the program is the
# only binary, so its dependencies are found for it alone when the package is made.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(HS_PACKAGE_FIXED_DEPENDS "fonts-roboto-unhinted")
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/PackageDepends.cmake"
     CONTENT "set(HS_PACKAGED_PROGRAM \"$<TARGET_FILE:hollowseek>\")
set(HS_PACKAGE_FIXED_DEPENDS \"${HS_PACKAGE_FIXED_DEPENDS}\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/PackageDepends.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/PackageDepends.cmake")
# The window and the headless frames draw through OpenGL when the driver is there (SDL loads it
# at run time, so dpkg-shlibdeps cannot see it); without it they fall back to software.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
