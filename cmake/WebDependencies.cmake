# The web build's libraries, built by scripts/web-libs into HS_WEB_LIBS, under the same target names
# as the native build's, so the engine and the game link them unchanged.
set(HS_WEB_LIBS "${CMAKE_BINARY_DIR}/libs" CACHE PATH "Where scripts/web-libs put the web's C libraries")
set(THREADS_PREFER_PTHREAD_FLAG ON)
add_compile_options(-pthread)
add_link_options(-pthread)

function(_hs_web_library target)
  add_library(${target} INTERFACE IMPORTED)
  set(libs "")
  foreach(name ${ARGN})
    set(file "${HS_WEB_LIBS}/lib/lib${name}.a")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: run scripts/web-libs first")
    endif()
    list(APPEND libs "${file}")
  endforeach()
  target_link_libraries(${target} INTERFACE ${libs})
  target_include_directories(${target} INTERFACE "${HS_WEB_LIBS}/include")
endfunction()

add_library(Threads::Threads INTERFACE IMPORTED)
_hs_web_library(SQLite::SQLite3 sqlite3)
_hs_web_library(ZLIB::ZLIB z)
_hs_web_library(JPEG::JPEG jpeg)
_hs_web_library(pugixml::pugixml pugixml)
_hs_web_library(PkgConfig::WEBP webp webpdemux webpmux)
_hs_web_library(PkgConfig::MINIZIP minizip z)
_hs_web_library(hs_sdl SDL2_image SDL2)
target_include_directories(hs_sdl INTERFACE "${HS_WEB_LIBS}/include/SDL2")
target_compile_definitions(PkgConfig::MINIZIP INTERFACE IOAPI_NO_64)
target_include_directories(PkgConfig::MINIZIP INTERFACE "${HS_WEB_LIBS}/include/minizip")

_hs_web_library(RapidJSON::RapidJSON)  # headers only, copied by scripts/web-libs

# The web build is optimised and without sanitizers throughout, and runs no build tools of its
# own: the tools' libraries are built as everything else is.
function(hs_build_tool_options target)
endfunction()
