# The library as a package for other programs: the public headers under one
# prefix (<tube/graphics.h> ...), the static libraries, the CMake package
# (find_package(Tube CONFIG)), the pkg-config files and the font. Built with
# emscripten, the package is the browser's (make install-web): the same targets
# with the page's front end, tube_add_page and the page's files instead of the
# pkg-config files.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The public face, from the bottom layer up. Each is installed flat as
# include/tube/NAME.h; an include of another public header is rewritten to that
# flat name, and an include of anything else stops the configuration, so that
# the installed headers never reach into the emulator or the demo.
set(TUBE_PUBLIC_HEADERS
  adapter/hardware.h system/heap.h system/keyboard.h system/pointer.h run/options.h run/runner.h run/window_runner.h
  run/capture_runner.h
  graphics/types.h graphics/image.h graphics/graphics.h graphics/utils.h
  drivers/linear.h palette/palette.h palette/effects.h palette/hsv.h screen/screen.h
  shapes/shapes.h assets/pcx.h assets/font.h assets/data.h assets/pcx_writer.h)
set(TUBE_PUBLIC_DIR ${CMAKE_BINARY_DIR}/public)

# Writes text into the file generated at configuration only when it changed,
# so that a configuration rebuilds nothing.
function(tube_write_changed file text)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()

set(public_names)
foreach(header ${TUBE_PUBLIC_HEADERS})
  get_filename_component(name ${header} NAME)
  list(APPEND public_names ${name})
endforeach()
foreach(header ${TUBE_PUBLIC_HEADERS})
  set(source ${PROJECT_SOURCE_DIR}/${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
  foreach(line ${includes})
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" included "${line}")
    get_filename_component(name ${included} NAME)
    if(NOT name IN_LIST public_names)
      message(FATAL_ERROR "public header ${header} includes ${included}, which is not public")
    endif()
    string(REPLACE "${line}" "#include \"${name}\"" text "${text}")
  endforeach()
  # A file the comments name is named as installed; one that is not installed
  # would send the reader nowhere.
  foreach(other ${TUBE_PUBLIC_HEADERS})
    get_filename_component(other_name ${other} NAME)
    string(REPLACE "${other}" "tube/${other_name}" text "${text}")
  endforeach()
  string(REGEX MATCHALL "[a-z_]+/[a-z_]+\\.(h|cpp)" named "${text}")
  foreach(path ${named})
    if(NOT path MATCHES "^tube/")
      message(FATAL_ERROR "public header ${header} names ${path}, which is not installed")
    endif()
  endforeach()
  get_filename_component(name ${header} NAME)
  tube_write_changed(${TUBE_PUBLIC_DIR}/tube/${name} "${text}")
endforeach()

# What the examples and any program in the tree include the public face through.
add_library(tube_public INTERFACE)
target_include_directories(tube_public INTERFACE $<BUILD_INTERFACE:${TUBE_PUBLIC_DIR}>)

# The libraries, as Tube::NAME, in files named libtube-NAME.a.
set(TUBE_PACKAGE_TARGETS system adapter graphics drivers palette screen shapes assets pcxout pngout gifout
                         frontend headless run capture_runner capture_main)
# The window runner shows its program in the SDL2 window, or on the page's canvas.
if(TARGET page)
  list(APPEND TUBE_PACKAGE_TARGETS page window_runner window_main)
elseif(TARGET window_runner)
  list(APPEND TUBE_PACKAGE_TARGETS window window_runner window_main)
endif()
foreach(target ${TUBE_PACKAGE_TARGETS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME tube-${target} EXPORT_NAME ${target})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${target} PUBLIC cxx_std_20)  # the headers use std::span
endforeach()
set(TUBE_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/tube)

# What the window links besides SDL2, for the package's users to find as well.
# PNG output is there only when libpng was found (else the writer refuses).
get_target_property(pngout_links pngout LINK_LIBRARIES)
set(TUBE_PNG OFF)
set(TUBE_PNG_PC_REQUIRES "")
if("PNG::PNG" IN_LIST pngout_links)
  set(TUBE_PNG ON)
  set(TUBE_PNG_PC_REQUIRES "libpng")
endif()
get_target_property(gifout_links gifout LINK_LIBRARIES)
set(TUBE_GIF OFF)
set(TUBE_GIF_PC_REQUIRES "")
if("GIF::GIF" IN_LIST gifout_links)
  set(TUBE_GIF ON)
  set(TUBE_GIF_PC_REQUIRES "libgif")
endif()
set(TUBE_WINDOW_X11 OFF)
set(TUBE_WINDOW_PC_LIBS "")
if(WIN32)
  set(TUBE_WINDOW_PC_LIBS "-mwindows")  # the GUI subsystem, as the targets give it
endif()
set(TUBE_WINDOW_PC_REQUIRES "sdl2 ${TUBE_PNG_PC_REQUIRES}")
set(TUBE_FOR_WEB OFF)
set(TUBE_WINDOW_SDL ${TUBE_WINDOW})
if(EMSCRIPTEN)
  set(TUBE_FOR_WEB ON)
  set(TUBE_WINDOW_SDL OFF)
elseif(TUBE_WINDOW)
  get_target_property(window_links window LINK_LIBRARIES)
  if("X11::X11" IN_LIST window_links)
    set(TUBE_WINDOW_X11 ON)
    string(APPEND TUBE_WINDOW_PC_REQUIRES " x11")
  endif()
endif()

install(TARGETS ${TUBE_PACKAGE_TARGETS} EXPORT TubeTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${TUBE_PUBLIC_DIR}/tube DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        PATTERN data.h EXCLUDE)
# data.h learns the way to the font's folder from its own and from the
# prefix's bin folder, so that CMake and pkg-config users alike find it with no
# flag of their own, wherever the prefix is put or moved.
install(CODE "set(TUBE_HEADER ${TUBE_PUBLIC_DIR}/tube/data.h)
              set(TUBE_INCLUDE_SUBDIR ${CMAKE_INSTALL_INCLUDEDIR})
              set(TUBE_BIN_SUBDIR ${CMAKE_INSTALL_BINDIR})
              set(TUBE_DATA_SUBDIR ${TUBE_DATA_INSTALL_DIR})
              include(${CMAKE_CURRENT_LIST_DIR}/InstallDataHeader.cmake)")
install(FILES ${PROJECT_SOURCE_DIR}/data/sansf16b.fnt ${PROJECT_SOURCE_DIR}/data/FONT-LICENSE
        DESTINATION ${TUBE_DATA_INSTALL_DIR})

set(TUBE_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tube)
install(EXPORT TubeTargets NAMESPACE Tube:: DESTINATION ${TUBE_CMAKE_INSTALL_DIR})
# The browser's package: the generic page and its scripts, and tube_add_page,
# which makes a page of them for any run::TubeProgram. The web build makes
# everything the install takes.
set(TUBE_PAGE_INSTALL_DIR ${TUBE_DATA_INSTALL_DIR}/web)
if(EMSCRIPTEN)
  set(web ${PROJECT_SOURCE_DIR}/frontends/web)
  install(FILES ${web}/program.html DESTINATION ${TUBE_PAGE_INSTALL_DIR} RENAME index.html)
  install(FILES ${web}/pre.js ${web}/program-files.js ${web}/page.css
          DESTINATION ${TUBE_PAGE_INSTALL_DIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/TubePage.cmake DESTINATION ${TUBE_CMAKE_INSTALL_DIR})
  add_custom_target(web_package)
  add_dependencies(web_package ${TUBE_PACKAGE_TARGETS})
  add_dependencies(web web_package)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TubeConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/TubeConfig.cmake
                              INSTALL_DESTINATION ${TUBE_CMAKE_INSTALL_DIR}
                              PATH_VARS TUBE_DATA_INSTALL_DIR TUBE_PAGE_INSTALL_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TubeConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TubeConfig.cmake ${CMAKE_BINARY_DIR}/TubeConfigVersion.cmake
        DESTINATION ${TUBE_CMAKE_INSTALL_DIR})

# pkg-config: tube (the library), tube-window and tube-capture (the runners and
# their mains). The prefix is found from the file's own place, so an install
# with --prefix at install time, or a prefix moved since, is still right. The
# Cflags carry -std=c++20, as the targets carry cxx_std_20.
set(TUBE_PKGCONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TUBE_PKGCONFIG_TO_PREFIX /prefix/${TUBE_PKGCONFIG_INSTALL_DIR} /prefix)
foreach(pc tube tube-window tube-capture)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${pc}.pc @ONLY)
endforeach()
set(pc_files ${CMAKE_BINARY_DIR}/pkgconfig/tube.pc ${CMAKE_BINARY_DIR}/pkgconfig/tube-capture.pc)
if(TARGET window_runner)
  list(APPEND pc_files ${CMAKE_BINARY_DIR}/pkgconfig/tube-window.pc)
endif()
if(NOT EMSCRIPTEN)
  install(FILES ${pc_files} DESTINATION ${TUBE_PKGCONFIG_INSTALL_DIR})
endif()
