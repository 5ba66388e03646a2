# Message catalogues: locale/<lang>/LC_MESSAGES/corvantis.po compiled to .mo beside the editor.
find_program(MSGFMT msgfmt REQUIRED)
file(GLOB CORVANTIS_PO_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/locale/*/LC_MESSAGES/*.po)
set(CORVANTIS_MO_FILES)
foreach(po ${CORVANTIS_PO_FILES})
  file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${po})
  string(REGEX REPLACE "\\.po$" ".mo" rel_mo ${rel})
  set(mo ${CMAKE_CURRENT_BINARY_DIR}/${rel_mo})
  get_filename_component(mo_dir ${mo} DIRECTORY)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${mo_dir}
    COMMAND ${MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po} VERBATIM)
  list(APPEND CORVANTIS_MO_FILES ${mo})
endforeach()
add_custom_target(corvantis-locale ALL DEPENDS ${CORVANTIS_MO_FILES})
