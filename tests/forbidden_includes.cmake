# The boundary as the build holds it: a probe is one line of source compiled
# with exactly the include views of the library it stands in for. Each
# forbidden probe must fail to compile, and the allowed ones (the controls,
# which show that a probe can compile at all) must succeed; the test
# forbidden_includes builds each in turn (tests/forbidden_includes.sh).
set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/probes)
set(probes)
# tube_probe(NAME LIBRARY HEADER ALLOWED|FORBIDDEN)
function(tube_probe name library header verdict)
  file(WRITE ${probe_dir}/${name}.cpp "#include \"${header}\"\n")
  add_library(probe_${name} OBJECT EXCLUDE_FROM_ALL ${probe_dir}/${name}.cpp)
  target_include_directories(probe_${name} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  set_target_properties(probe_${name} PROPERTIES CXX_STANDARD 20)
  set(probes ${probes} "probe_${name}:${verdict}:${library} including ${header}" PARENT_SCOPE)
endfunction()

tube_probe(driver_hardware drivers adapter/hardware.h ALLOWED)
tube_probe(driver_adapter drivers adapter/adapter.h FORBIDDEN)
tube_probe(driver_vga drivers adapter/vga.h FORBIDDEN)
tube_probe(driver_window drivers frontends/window/window.h FORBIDDEN)
tube_probe(driver_runner drivers run/options.h FORBIDDEN)
tube_probe(graphics_screen graphics screen/screen.h FORBIDDEN)
tube_probe(assets_pcx_screen assets screen/screen.h ALLOWED)
tube_probe(assets_chunky assets drivers/chunky.h FORBIDDEN)
tube_probe(assets_raster assets drivers/raster.h FORBIDDEN)
tube_probe(screen_planar_internal screen drivers/planar_internal.h FORBIDDEN)
tube_probe(shapes_graphics shapes graphics/graphics.h ALLOWED)
tube_probe(shapes_driver shapes drivers/linear.h FORBIDDEN)
tube_probe(shapes_screen shapes screen/screen.h FORBIDDEN)
tube_probe(app_window app frontends/window/window.h FORBIDDEN)
tube_probe(app_frontend_hooks app system/frontend.h FORBIDDEN)
tube_probe(app_headless app frontends/headless/headless.h FORBIDDEN)
tube_probe(app_adapter app adapter/adapter.h FORBIDDEN)
tube_probe(headless_vga headless adapter/vga.h FORBIDDEN)
tube_probe(run_capture_adapter capture_runner adapter/adapter.h ALLOWED)
tube_probe(pcx_writer_palette pcxout palette/palette.h ALLOWED)
tube_probe(pcx_writer_chunky pcxout drivers/chunky.h FORBIDDEN)
tube_probe(pcx_writer_adapter pcxout adapter/adapter.h FORBIDDEN)
# The front ends open through the one seam and see none of one another; each
# runner sees the front end it opens and no other.
tube_probe(headless_open headless frontends/common/open.h ALLOWED)
tube_probe(headless_window headless frontends/window/window.h FORBIDDEN)
tube_probe(common_window frontend frontends/window/window.h FORBIDDEN)
tube_probe(capture_headless capture_runner frontends/headless/headless.h ALLOWED)
tube_probe(capture_window capture_runner frontends/window/window.h FORBIDDEN)
tube_probe(app_open app frontends/common/open.h FORBIDDEN)
tube_probe(app_key_table app frontends/common/key_table.h FORBIDDEN)
# The encoders are the runners' and the front ends', the demo's palette the demo's.
tube_probe(capture_gif capture_runner encoders/gif_writer.h ALLOWED)
tube_probe(driver_png drivers encoders/png_writer.h FORBIDDEN)
tube_probe(palette_bands palette app/bands.h FORBIDDEN)
tube_probe(system_key_table system frontends/common/key_table.h FORBIDDEN)
if(TARGET window_runner)
  tube_probe(window_runner_window window_runner frontends/window/window.h ALLOWED)
  tube_probe(window_runner_headless window_runner frontends/headless/headless.h FORBIDDEN)
endif()

# The link table as the build holds it, one line per library of the house:
# NAME|FOLDER|SOURCES|PUBLIC LINKS|PRIVATE LINKS, the links being the house's
# libraries and views (the outside world's, SDL2 or libpng, left out) and the
# sources relative to the folder. The test checks each link against the
# includes that need it, and the table against docs/architecture.md's.
get_property(house_libraries GLOBAL PROPERTY TUBE_LIBRARIES)
set(house_names ${house_libraries})
foreach(view adapter_front system_front)
  list(APPEND house_names ${view})
endforeach()
set(link_table "")
foreach(library ${house_libraries})
  get_target_property(folder ${library} SOURCE_DIR)
  get_target_property(sources ${library} SOURCES)
  get_target_property(all ${library} LINK_LIBRARIES)
  get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
  set(public "")
  set(private "")
  foreach(link ${all})
    string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" name "${link}")
    if(NOT name IN_LIST house_names)
      continue()
    endif()
    if(link IN_LIST interface)
      list(APPEND public ${name})
    else()
      list(APPEND private ${name})
    endif()
  endforeach()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
  string(REPLACE ";" " " sources "${sources}")
  string(REPLACE ";" " " public "${public}")
  string(REPLACE ";" " " private "${private}")
  string(APPEND link_table "${library}|${folder}|${sources}|${public}|${private}\n")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/link_table.txt "${link_table}")
set(links_check ${PROJECT_SOURCE_DIR} ${TUBE_VIEWS} ${CMAKE_CURRENT_BINARY_DIR}/link_table.txt
    ${PROJECT_SOURCE_DIR}/docs/architecture.md)

add_test(NAME forbidden_includes
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/forbidden_includes.sh ${CMAKE_BINARY_DIR}
                 --links ${links_check} ${probes})
set_tests_properties(forbidden_includes PROPERTIES TIMEOUT 120 RUN_SERIAL ON)

# The link check fails on a table with a link that no include needs (the tube
# linking the system, which none of its files include) and on a table that
# the document does not show (the same table with the link).
file(READ ${CMAKE_CURRENT_BINARY_DIR}/link_table.txt table)
string(REGEX REPLACE "(^|\n)tube\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|([^\n]*)" "\\1tube|\\2|\\3|\\4|\\5 system"
       table "${table}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/link_table_unneeded.txt "${table}")
add_test(NAME forbidden_includes_catch_an_unneeded_link
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/forbidden_includes.sh ${CMAKE_BINARY_DIR}
                 --links ${PROJECT_SOURCE_DIR} ${TUBE_VIEWS}
                 ${CMAKE_CURRENT_BINARY_DIR}/link_table_unneeded.txt
                 ${PROJECT_SOURCE_DIR}/docs/architecture.md)
set_tests_properties(forbidden_includes_catch_an_unneeded_link PROPERTIES
                     PASS_REGULAR_EXPRESSION "tube links system, which none of its includes needs\nthe document shows tube linking \\(private\\) graphics, the build graphics,system\n")
