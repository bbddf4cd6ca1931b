# Run by cmake --install: writes tube/data.h with the ways to the font's folder
# from the header's own and from the prefix's folder of programs, relative, so
# that the prefix may be moved whole (and --prefix at install time may differ
# from the configuration's). Given TUBE_HEADER, TUBE_INCLUDE_SUBDIR,
# TUBE_BIN_SUBDIR, TUBE_DATA_SUBDIR (each relative to the prefix, or absolute).
file(READ ${TUBE_HEADER} text)
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE prefix)  # --prefix rel: the current folder's
cmake_path(ABSOLUTE_PATH TUBE_INCLUDE_SUBDIR BASE_DIRECTORY ${prefix} OUTPUT_VARIABLE include)
cmake_path(ABSOLUTE_PATH TUBE_BIN_SUBDIR BASE_DIRECTORY ${prefix} OUTPUT_VARIABLE bin)
cmake_path(ABSOLUTE_PATH TUBE_DATA_SUBDIR BASE_DIRECTORY ${prefix} OUTPUT_VARIABLE data)
function(fill name folder)
  set(empty "constexpr std::string_view ${name} = \"\";")
  string(FIND "${text}" "${empty}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${TUBE_HEADER} has no ${empty} to fill in")
  endif()
  file(RELATIVE_PATH way ${folder} ${data})
  string(REPLACE "${empty}" "constexpr std::string_view ${name} = \"${way}\";" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()
fill(DataFromHeader ${include}/tube)
fill(DataFromProgram ${bin})
set(target "$ENV{DESTDIR}${include}/tube/data.h")
message(STATUS "Installing: ${target}")
file(WRITE ${target} "${text}")
