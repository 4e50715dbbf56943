# Bullet for the engine, as the target rubble::bullet.
#
# By default it is the build of Debian's source package with its thread support that
# scripts/bullet.sh makes into build/bullet/<flavour> (static libraries, single precision,
# BT_THREADSAFE). RUBBLE_SYSTEM_BULLET takes the system's library instead, for platforms that
# bring their own; built without the thread support, it runs the world on one thread whatever
# thread count is asked for.

option(RUBBLE_SYSTEM_BULLET "Link the system's Bullet instead of the build with thread support" OFF)
set(RUBBLE_BULLET_FLAVOUR "release" CACHE STRING "Which build of scripts/bullet.sh to link: release or tsan")
set(RUBBLE_BULLET_DIR "${CMAKE_SOURCE_DIR}/build/bullet/${RUBBLE_BULLET_FLAVOUR}"
    CACHE PATH "Where scripts/bullet.sh installed Bullet")

add_library(rubble_bullet INTERFACE)
add_library(rubble::bullet ALIAS rubble_bullet)

if(RUBBLE_SYSTEM_BULLET)
  find_package(Bullet REQUIRED)
  target_include_directories(rubble_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(rubble_bullet INTERFACE ${BULLET_LIBRARIES})
else()
  set(_bullet_include "${RUBBLE_BULLET_DIR}/include/bullet")
  if(NOT EXISTS "${_bullet_include}/btBulletDynamicsCommon.h")
    message(FATAL_ERROR "Bullet is not built in ${RUBBLE_BULLET_DIR}: run "
                        "'bash scripts/bullet.sh ${RUBBLE_BULLET_FLAVOUR}' (scripts/setup.sh does), "
                        "or configure with -DRUBBLE_SYSTEM_BULLET=ON")
  endif()
  find_package(Threads REQUIRED)
  target_include_directories(rubble_bullet SYSTEM INTERFACE "${_bullet_include}")
  # The headers must see the same switch as the libraries were built with.
  target_compile_definitions(rubble_bullet INTERFACE BT_THREADSAFE=1)
  # In the order the linker needs them: each library before the ones it uses.
  foreach(_lib BulletDynamics BulletCollision LinearMath)
    target_link_libraries(rubble_bullet INTERFACE "${RUBBLE_BULLET_DIR}/lib/lib${_lib}.a")
  endforeach()
  target_link_libraries(rubble_bullet INTERFACE Threads::Threads)
endif()
