# The packages are checked by starting the program from a scratch root.
target_link_libraries(${target} PRIVATE engine_testing)
# The packages are made by cpack from this build tree, so the program and its art come first.
if(TARGET hollowseek)
  add_dependencies(${target} hollowseek assets)
endif()
find_program(HS_DPKG_DEB dpkg-deb)
find_program(HS_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(HS_APPSTREAMCLI appstreamcli)
target_compile_definitions(
  ${target} PRIVATE HS_CPACK="${CMAKE_CPACK_COMMAND}"
                    HS_CPACK_CONFIG="${PROJECT_BINARY_DIR}/CPackConfig.cmake"
                    HS_DPKG_DEB="${HS_DPKG_DEB}"
                    HS_DESKTOP_FILE_VALIDATE="${HS_DESKTOP_FILE_VALIDATE}"
                    HS_APPSTREAMCLI="${HS_APPSTREAMCLI}"
                    HS_PROJECT_VERSION="${PROJECT_VERSION}")
