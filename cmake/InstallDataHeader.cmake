# Run by cmake --install: writes tube/data.h with the way from its own folder to
# the font's, relative, so that the prefix may be moved whole (and --prefix at
# install time may differ from the configuration's). Given TUBE_HEADER,
# TUBE_INCLUDE_SUBDIR, TUBE_DATA_SUBDIR (each relative to the prefix, or absolute).
file(READ ${TUBE_HEADER} text)
set(empty "constexpr std::string_view DataFromHeader = \"\";")
string(FIND "${text}" "${empty}" at)
if(at LESS 0)
  message(FATAL_ERROR "${TUBE_HEADER} has no ${empty} to fill in")
endif()
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE prefix)  # --prefix rel: the current folder's
cmake_path(ABSOLUTE_PATH TUBE_INCLUDE_SUBDIR BASE_DIRECTORY ${prefix} OUTPUT_VARIABLE include)
cmake_path(ABSOLUTE_PATH TUBE_DATA_SUBDIR BASE_DIRECTORY ${prefix} OUTPUT_VARIABLE data)
file(RELATIVE_PATH way ${include}/tube ${data})
string(REPLACE "${empty}" "constexpr std::string_view DataFromHeader = \"${way}\";" text "${text}")
set(target "$ENV{DESTDIR}${include}/tube/data.h")
message(STATUS "Installing: ${target}")
file(WRITE ${target} "${text}")
