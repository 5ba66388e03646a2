# Only the icon glyphs the editor names are baked into the interface font: the
# icon font has some 540, the interface uses a few dozen, and baking them all ran
# beside the OpenGL driver's load at start-up. The list is written from the
# sources (ICON_CI_* names) whenever one of them changes.
file(GLOB_RECURSE CORVANTIS_ICON_USERS CONFIGURE_DEPENDS src/*.cpp src/*.h)
set(CORVANTIS_USED_ICONS ${CMAKE_CURRENT_BINARY_DIR}/generated/UsedIcons.h)
add_custom_command(OUTPUT ${CORVANTIS_USED_ICONS}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/scripts/list-used-icons.py
    ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/src/app/gui/Icons.h ${CORVANTIS_USED_ICONS}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/list-used-icons.py ${CORVANTIS_ICON_USERS}
  COMMENT "Listing the icons the editor names")
target_sources(corvantis_core PRIVATE ${CORVANTIS_USED_ICONS})
