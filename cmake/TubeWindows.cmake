# What a Windows program of the house carries beyond its code: the window
# programs are built for the GUI subsystem (no console opens beside the window;
# UseParentConsole lends them the console they were started from), and every
# program has the desktop entry's icon and a version resource (name, version,
# licence). The subsystem goes with the window runner to any program that links
# it, a user's own too; the resources are the house's programs' only.
enable_language(RC)
target_link_options(window_runner INTERFACE -mwindows)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icon ${CMAKE_BINARY_DIR}/windows/tube.ico)
add_custom_command(OUTPUT ${icon}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make-icon.py
          ${PROJECT_SOURCE_DIR}/packaging/tube.svg ${icon}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make-icon.py ${PROJECT_SOURCE_DIR}/packaging/tube.svg
  COMMENT "Drawing the programs' icon"
  VERBATIM)
add_custom_target(windows_icon DEPENDS ${icon})

file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TUBE_RC_COPYRIGHT LIMIT_COUNT 1)
set(TUBE_RC_ICON ${icon})
# Each program's target, file name and description.
set(programs
  "tube_program|tube|Tube: a flight through a tube of points"
  "tube-capture|tube-capture|Tube's frames captured headless to PNG, GIF or raw bytes"
  "vga-gallery|vga-gallery|A test card for each mode of the Tube graphics library")
foreach(example draw-13h planar-16 pcx-view shape-paint)
  list(APPEND programs "${example}|${example}|${example}, an example of the Tube graphics library"
                       "${example}-capture|${example}-capture|${example} captured headless")
endforeach()
foreach(program ${programs})
  string(REPLACE "|" ";" fields "${program}")
  list(GET fields 0 target)
  list(GET fields 1 TUBE_RC_NAME)
  list(GET fields 2 TUBE_RC_DESCRIPTION)
  if(NOT TARGET ${target})
    continue()
  endif()
  set(rc ${CMAKE_BINARY_DIR}/windows/${TUBE_RC_NAME}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${icon})
  add_dependencies(${target} windows_icon)
endforeach()
