# (Included from the top level once every target exists.)
# The static web page, in a build configured with emcmake: the demo (tube.js),
# the gallery (gallery.js) and the capture tool (tube-capture.js), each with its
# .wasm, beside the pages, their style and the two data files, all in
# TUBE_WEB_DIR. The live programs sleep their retrace waits through the browser
# under ASYNCIFY; the capture tool runs on the virtual clock and never sleeps.
set(TUBE_WEB_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the web page is written")

set(pre_js ${CMAKE_CURRENT_LIST_DIR}/pre.js)
set(web_link_options -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc
    "SHELL:--pre-js ${pre_js}"
    "SHELL:-sINCOMING_MODULE_JS_API=[arguments,preRun,print,printErr,onExit,wasmBinary]")
foreach(target tube_program vga-gallery tube-capture)
  target_link_options(${target} PRIVATE ${web_link_options})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TUBE_WEB_DIR}
                                             SUFFIX .js LINK_DEPENDS ${pre_js})
endforeach()
set_target_properties(vga-gallery PROPERTIES OUTPUT_NAME gallery)
# ASYNCIFY instruments every function that may be on the stack of a sleep, and
# takes any indirect call to be one; the remove lists name those that make
# indirect calls yet never reach a sleep (drawing through the routine tables,
# allocation, formatting, the present and close hooks). A sleep is reached only
# through hw::InPort (the status port) and ReadKey (the front end's wait); a
# name here on such a stack traps at the sleep, and the browser test runs both
# the demo's and the gallery's. Each program gets the names it has: a name the
# optimiser inlined away would only draw a warning. No emscripten file system:
# the page's files come through frontends/web.
set(asyncify_both "std::*" "__*" "operator new*" "dynCall_*" "legalstub$*" "fflush" "fputs"
    "tube::FlatCellByTriangles*" "tube::BarGridByBars*" "tube::HeapTake*"
    "tube::(anonymous namespace)::TakeBlock*" "tube::NewImage*" "tube::linear::GetImage*"
    "tube::planar::GetImage*" "tube::frontend::Shutdown*" "tube::frontend::Present*"
    "tube::(anonymous namespace)::WebPresent*" "tube::(anonymous namespace)::WebClose*")
# The demo draws the tube and builds its palette; the gallery formats with printf.
set(asyncify_tube_program "tube::(anonymous namespace)::FillCell*"
    "tube::(anonymous namespace)::Shaded*" "tube::(anonymous namespace)::ClosingCell*"
    "tube::DrawTube*" "tube::RampPalette*" "tube::BuildPalette*"
    "tube::FileOpen*")
set(asyncify_vga-gallery "printf_core" "out" "pad" "fmt_fp" "pop_arg")
foreach(target tube_program vga-gallery)
  set(names ${asyncify_both} ${asyncify_${target}})
  list(JOIN names "\", \"" json)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/asyncify-remove-${target}.json)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "[\"${json}\"]\n")
  target_link_options(${target} PRIVATE -sASYNCIFY -sASYNCIFY_REMOVE=@${list_file} -sFILESYSTEM=0)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list_file})
endforeach()

# The page reads the capture's exit code and its raw file once it has ended.
target_link_options(tube-capture PRIVATE -sEXIT_RUNTIME=1)

set(page_files index.html gallery.html pages.html page.css)
set(page_outputs)
foreach(name ${page_files})
  list(APPEND page_outputs ${TUBE_WEB_DIR}/${name})
  add_custom_command(OUTPUT ${TUBE_WEB_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/${name} ${TUBE_WEB_DIR}/${name}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${name})
endforeach()
foreach(name Duzevuv.pcx sansf16b.fnt)
  list(APPEND page_outputs ${TUBE_WEB_DIR}/${name})
  add_custom_command(OUTPUT ${TUBE_WEB_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/${name} ${TUBE_WEB_DIR}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${name})
endforeach()
# The same demo page in one file, with its module and data inside, for a copy
# opened from the disk.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${TUBE_WEB_DIR}/tube-standalone.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/standalone.py ${TUBE_WEB_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/standalone.py tube_program ${page_outputs})
add_custom_target(web_page DEPENDS ${page_outputs} ${TUBE_WEB_DIR}/tube-standalone.html)
add_custom_target(web DEPENDS web_page tube_program vga-gallery tube-capture)
