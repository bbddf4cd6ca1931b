# Run by cmake --install: writes tube/data.h with TUBE_DATA_DIR set to the font's
# folder under the prefix of this install (which --prefix may have changed since
# the configuration). Given TUBE_HEADER, TUBE_INCLUDE_SUBDIR, TUBE_DATA_SUBDIR.
file(READ ${TUBE_HEADER} text)
set(empty "#define TUBE_DATA_DIR \"\"")
string(FIND "${text}" "${empty}" at)
if(at LESS 0)
  message(FATAL_ERROR "${TUBE_HEADER} has no ${empty} to fill in")
endif()
string(REPLACE "${empty}" "#define TUBE_DATA_DIR \"${CMAKE_INSTALL_PREFIX}/${TUBE_DATA_SUBDIR}\""
       text "${text}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TUBE_INCLUDE_SUBDIR}/tube/data.h")
message(STATUS "Installing: ${target}")
file(WRITE ${target} "${text}")
