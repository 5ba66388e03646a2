# Libraries from Debian's packages (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED)
find_package(glfw3 REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(Freetype REQUIRED)
find_package(X11 REQUIRED)
find_package(Threads REQUIRED)
find_package(wabt REQUIRED)
find_package(OpenAL REQUIRED)
find_package(assimp REQUIRED)
find_package(simdjson REQUIRED)
pkg_check_modules(LIBGIT2 REQUIRED libgit2)
pkg_check_modules(LIBZIP REQUIRED libzip)
pkg_check_modules(MD4C REQUIRED md4c)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
# Moving deleted files to the desktop's trash.
pkg_check_modules(GIO REQUIRED gio-2.0)
pkg_check_modules(GOBJECT REQUIRED gobject-2.0)

add_library(corvantis_deps INTERFACE)
target_include_directories(corvantis_deps INTERFACE /usr/include/imgui /usr/include/stb)
target_link_libraries(corvantis_deps INTERFACE
  imgui stb Freetype::Freetype glfw OpenGL::GL OpenGL::GLX glm::glm nlohmann_json::nlohmann_json
  spdlog::spdlog fmt::fmt X11::X11 Threads::Threads wabt::wabt
  simdjson::simdjson PkgConfig::GLIB ${CMAKE_DL_LIBS})
# The git, zip, trash, markdown, audio and model libraries are loaded at their first
# use (cmake/LazyLibraries.cmake): only their headers come from here.
get_target_property(CORVANTIS_OPENAL_INCLUDE_DIRS OpenAL::OpenAL INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(CORVANTIS_ASSIMP_INCLUDE_DIRS assimp::assimp INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(corvantis_deps SYSTEM INTERFACE
  ${CORVANTIS_OPENAL_INCLUDE_DIRS} ${CORVANTIS_ASSIMP_INCLUDE_DIRS} ${LIBGIT2_INCLUDE_DIRS} ${LIBZIP_INCLUDE_DIRS} ${MD4C_INCLUDE_DIRS} ${GIO_INCLUDE_DIRS})
target_compile_options(corvantis_deps INTERFACE
  ${LIBGIT2_CFLAGS_OTHER} ${LIBZIP_CFLAGS_OTHER} ${MD4C_CFLAGS_OTHER} ${GIO_CFLAGS_OTHER})
target_compile_definitions(corvantis_deps INTERFACE
  SPDLOG_FMT_EXTERNAL GLFW_INCLUDE_NONE GLM_FORCE_SILENT_WARNINGS IMGUI_ENABLE_FREETYPE)
