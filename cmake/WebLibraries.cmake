# The libraries of the web build, as the targets the rest of the tree links: the builds of
# Debian's source packages that scripts/web-libs.sh gathers in RUBBLE_WEB_DEPS, and the
# machine's header-only libraries through the links it puts there.

set(RUBBLE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Where scripts/web-libs.sh gathered the web libraries")
if(NOT EXISTS "${RUBBLE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "The web libraries are not in ${RUBBLE_WEB_DEPS}: run 'bash scripts/web-libs.sh' "
                      "(scripts/web.sh does)")
endif()

# The game links its libraries whole (components register themselves from static
# initialisers); CMake knows no whole-archive link for this platform, so it is spelt out.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LIBRARY>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# rubble_web_library(TARGET [INCLUDE dir...] [LIBS name...]): an imported target of headers
# below the deps folder's include/ and static libraries from its lib/.
function(rubble_web_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDE;LIBS")
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(includes)
  foreach(dir IN LISTS arg_INCLUDE)
    list(APPEND includes "${RUBBLE_WEB_DEPS}/include/${dir}")
  endforeach()
  set(libs)
  foreach(lib IN LISTS arg_LIBS)
    list(APPEND libs "${RUBBLE_WEB_DEPS}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

rubble_web_library(nlohmann_json::nlohmann_json INCLUDE .)
rubble_web_library(glm::glm INCLUDE .)
# stb's implementations are compiled into the engine (platform/web/StbImplementations.cpp).
rubble_web_library(Stb::Stb INCLUDE stb)
rubble_web_library(SQLite::SQLite3 INCLUDE . LIBS sqlite3)
rubble_web_library(Freetype::Freetype INCLUDE freetype2 LIBS freetype)
rubble_web_library(SDL2::SDL2 INCLUDE . SDL2 LIBS SDL2)
rubble_web_library(SDL2_mixer::SDL2_mixer INCLUDE . SDL2 LIBS SDL2_mixer)
# Bullet on one thread: the page has no threads.
rubble_web_library(rubble_bullet INCLUDE bullet LIBS BulletDynamics BulletCollision LinearMath)
add_library(rubble::bullet ALIAS rubble_bullet)

# The web compiler's library has its coroutines under std::experimental only (platform/core/Compat.h),
# which its compiler warns of.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions carry the engine's missing references to its callback boundary.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
