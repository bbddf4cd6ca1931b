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

add_test(NAME forbidden_includes
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/forbidden_includes.sh ${CMAKE_BINARY_DIR} ${probes})
set_tests_properties(forbidden_includes PROPERTIES TIMEOUT 120 RUN_SERIAL ON)
