# Read by cpack as it makes the package: the Debian dependencies of HS_PACKAGED_PROGRAM, as
# dpkg-shlibdeps finds them from the shared libraries it links, and HS_PACKAGE_FIXED_DEPENDS.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT HS_PACKAGE_DEPENDS_DONE)
  set(HS_PACKAGE_DEPENDS_DONE TRUE)
  # dpkg-shlibdeps wants to stand in a source package: a one-binary-package control file will do.
  set(_work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
  file(MAKE_DIRECTORY "${_work}/debian")
  file(WRITE "${_work}/debian/control" "Source: hollowseek\n\nPackage: hollowseek\nArchitecture: any\n")
  execute_process(COMMAND dpkg-shlibdeps -O "-e${HS_PACKAGED_PROGRAM}"
                  WORKING_DIRECTORY "${_work}"
                  OUTPUT_VARIABLE _found ERROR_VARIABLE _errors RESULT_VARIABLE _status
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _status EQUAL 0 OR NOT _found MATCHES "^shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps could not list the program's libraries: ${_errors}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" _found "${_found}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${HS_PACKAGE_FIXED_DEPENDS}, ${_found}")
endif()
