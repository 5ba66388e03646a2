# The commit the build was made from: 40 hex digits, zeros outside a checkout.
set(CORVANTIS_COMMIT_ID "0000000000000000000000000000000000000000")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
    string(LENGTH "${commit}" commit_length)
    if(commit_length EQUAL 40)
      set(CORVANTIS_COMMIT_ID "${commit}")
    endif()
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/BuildInfo.h @ONLY)
