# Test plugins in <data>/plugins: WebAssembly modules built from the .wat sources
# with wat2wasm, and native plugins built from the C sources against the plugin header.
find_program(CORVANTIS_WAT2WASM wat2wasm REQUIRED)
set(CORVANTIS_PLUGIN_FIXTURE_DIR ${CMAKE_CURRENT_BINARY_DIR}/data/plugins)

file(GLOB CORVANTIS_PLUGIN_WAT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.wat)
set(CORVANTIS_PLUGIN_WASM_FILES)
foreach(source ${CORVANTIS_PLUGIN_WAT_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(output ${CORVANTIS_PLUGIN_FIXTURE_DIR}/${name}.wasm)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANTIS_PLUGIN_FIXTURE_DIR}
    COMMAND ${CORVANTIS_WAT2WASM} ${source} -o ${output}
    DEPENDS ${source}
    COMMENT "Building test plugin ${name}.wasm"
    VERBATIM)
  list(APPEND CORVANTIS_PLUGIN_WASM_FILES ${output})
endforeach()
add_custom_target(corvantis-test-wasm-plugins DEPENDS ${CORVANTIS_PLUGIN_WASM_FILES})
add_dependencies(corvantis-tests corvantis-test-wasm-plugins)

foreach(name hook_plugin no_main_plugin display_closer)
  add_library(corvantis-test-${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/${name}.c)
  target_include_directories(corvantis-test-${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(corvantis-test-${name} PRIVATE -Wall -Wextra)
  set_target_properties(corvantis-test-${name} PROPERTIES
    C_STANDARD 11
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${CORVANTIS_PLUGIN_FIXTURE_DIR})
  add_dependencies(corvantis-tests corvantis-test-${name})
endforeach()

# The plugin that closes the editor's X connection talks to the X server itself.
target_link_libraries(corvantis-test-display_closer PRIVATE X11)
