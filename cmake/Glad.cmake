# The OpenGL 4.3 core loader is generated at configure time, offline. It loads
# the core functions only: the editor calls no extension, and a loader for all of
# them would look each one up and compare every extension name the driver offers
# with each of the hundreds it knows, on the way to the first frame. The folder is
# named after what it holds, so that a changed command generates it anew.
set(GLAD_DIR ${CMAKE_CURRENT_BINARY_DIR}/glad-core43)
if(NOT EXISTS ${GLAD_DIR}/src/gl.c)
  execute_process(
    COMMAND /usr/bin/python3 -m glad --reproducible --api gl:core=4.3 --extensions= --out-path ${GLAD_DIR} c
    RESULT_VARIABLE glad_result OUTPUT_QUIET)
  if(NOT glad_result EQUAL 0)
    message(FATAL_ERROR "glad generation failed (is python3-glad installed?)")
  endif()
endif()
add_library(glad_gl STATIC ${GLAD_DIR}/src/gl.c)
target_include_directories(glad_gl SYSTEM PUBLIC ${GLAD_DIR}/include)
set_target_properties(glad_gl PROPERTIES POSITION_INDEPENDENT_CODE ON)
