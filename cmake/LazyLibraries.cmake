# Libraries not needed before start-up reads its files are not linked: the build writes, for each,
# trampolines with the names of the functions the code calls (listed in
# cmake/lazy/<name>.functions), and the first call loads the library (see
# src/app/platform/LazyLibrary.h). A function called but not listed is an undefined
# reference when the editor links.
# The trampolines are x86-64 code: elsewhere the libraries are linked as usual.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(CORVANTIS_LAZY_TRAMPOLINES ON)
else()
  set(CORVANTIS_LAZY_TRAMPOLINES OFF)
endif()
set(CORVANTIS_LAZY_GENERATOR ${CMAKE_CURRENT_SOURCE_DIR}/scripts/make-lazy-library.py)

# TARGET: the target the trampolines join; NAME: the list's and generated file's name; LIBRARY: the name the linker would take
# (-l<LIBRARY>); MODULE: the pkg-config prefix whose library folders hold it.
function(corvantis_lazy_library target name library module)
  find_library(CORVANTIS_LAZY_${name}_PATH NAMES ${library} HINTS ${${module}_LIBRARY_DIRS} REQUIRED)
  if(NOT CORVANTIS_LAZY_TRAMPOLINES)
    target_link_libraries(${target} PUBLIC ${CORVANTIS_LAZY_${name}_PATH})
    return()
  endif()
  set(list ${CMAKE_CURRENT_SOURCE_DIR}/cmake/lazy/${name}.functions)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/lazy/Lazy_${name}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND /usr/bin/python3 ${CORVANTIS_LAZY_GENERATOR} ${name} ${CORVANTIS_LAZY_${name}_PATH} ${list} ${output}
    # The library too: an upgrade may change its soname.
    DEPENDS ${CORVANTIS_LAZY_GENERATOR} ${list} ${CORVANTIS_LAZY_${name}_PATH}
    COMMENT "Writing the trampolines of ${library}")
  target_sources(${target} PRIVATE ${output})
  set_source_files_properties(${output} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
