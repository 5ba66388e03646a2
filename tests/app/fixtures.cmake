# Message catalogues for the lookup tests, compiled by msgfmt in both byte orders:
# <data>/catalogues/<lang>.mo (little-endian) and <lang>-be.mo (big-endian).
find_program(MSGFMT msgfmt REQUIRED)
set(catalogue_dir ${CMAKE_CURRENT_BINARY_DIR}/data/catalogues)
set(catalogue_outputs)
foreach(lang fr de)
  set(po ${CMAKE_CURRENT_LIST_DIR}/catalogues/${lang}.po)
  add_custom_command(
    OUTPUT ${catalogue_dir}/${lang}.mo ${catalogue_dir}/${lang}-be.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${catalogue_dir}
    COMMAND ${MSGFMT} --check --endianness=little -o ${catalogue_dir}/${lang}.mo ${po}
    COMMAND ${MSGFMT} --check --endianness=big -o ${catalogue_dir}/${lang}-be.mo ${po}
    DEPENDS ${po} VERBATIM)
  list(APPEND catalogue_outputs ${catalogue_dir}/${lang}.mo ${catalogue_dir}/${lang}-be.mo)
endforeach()
add_custom_target(corvantis-test-catalogues DEPENDS ${catalogue_outputs})
add_dependencies(corvantis-tests corvantis-test-catalogues)
