# (Included from the top level once every target exists.)
# The static web page, in a build configured with emcmake: the demo (tube.js),
# the gallery (gallery.js) and the capture tool (tube-capture.js), each with its
# .wasm, beside the pages, their style and the two data files, all in
# TUBE_WEB_DIR. The demo, a program of the frame form, runs from the page's
# animation frames and the gallery sleeps its waits through the browser under
# ASYNCIFY; the capture tool runs on the virtual clock and never sleeps.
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
# takes any indirect call to be one; the remove list names those that make
# indirect calls yet never reach a sleep (drawing through the routine tables,
# allocation, formatting, the present and close hooks). A sleep is reached only
# through hw::InPort (the status port) and ReadKey (the front end's wait); a
# name here on such a stack traps at the sleep, and the browser test runs the
# gallery's. A name the optimiser inlined away would only draw a warning. No
# emscripten file system: the page's files come through frontends/web.
set(asyncify_remove "std::*" "__*" "operator new*" "dynCall_*" "legalstub$*" "fflush" "fputs"
    "tube::FlatCellByTriangles*" "tube::BarGridByBars*" "tube::HeapTake*"
    "tube::(anonymous namespace)::TakeBlock*" "tube::NewImage*" "tube::linear::GetImage*"
    "tube::planar::GetImage*" "tube::frontend::Shutdown*" "tube::frontend::Present*"
    "tube::(anonymous namespace)::WebPresent*" "tube::(anonymous namespace)::WebClose*"
    "printf_core" "out" "pad" "fmt_fp" "pop_arg")
list(JOIN asyncify_remove "\", \"" json)
set(list_file ${CMAKE_CURRENT_BINARY_DIR}/asyncify-remove-vga-gallery.json)
file(CONFIGURE OUTPUT ${list_file} CONTENT "[\"${json}\"]\n")
target_link_options(vga-gallery PRIVATE -sASYNCIFY -sASYNCIFY_REMOVE=@${list_file})
set_property(TARGET vga-gallery APPEND PROPERTY LINK_DEPENDS ${list_file})
# The demo's glue without what it never uses: the fallback text decoder (every
# browser that runs the module has TextDecoder), errno, eval and longjmp.
target_link_options(tube_program PRIVATE -sFILESYSTEM=0 -sTEXTDECODER=2 -sSUPPORT_ERRNO=0
                    -sDYNAMIC_EXECUTION=0 -sSUPPORT_LONGJMP=0)
target_link_options(vga-gallery PRIVATE -sFILESYSTEM=0)

# The page reads the capture's exit code and its raw file once it has ended.
target_link_options(tube-capture PRIVATE -sEXIT_RUNTIME=1)

# With terser (Debian's), the programs' glue and the pages' inline scripts
# are shrunk as they are written; without it they are written as they are.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(TUBE_TERSER terser)
set(minify ${CMAKE_CURRENT_LIST_DIR}/minify.py)
if(TUBE_TERSER)
  foreach(target tube_program vga-gallery tube-capture)
    target_link_options(${target} PRIVATE
      "SHELL:--js-transform \"${Python3_EXECUTABLE} ${minify} ${TUBE_TERSER}\"")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${minify})
  endforeach()
endif()

set(page_files index.html gallery.html pages.html page.css)
set(page_outputs)
foreach(name ${page_files})
  list(APPEND page_outputs ${TUBE_WEB_DIR}/${name})
  set(source ${CMAKE_CURRENT_LIST_DIR}/${name})
  if(TUBE_TERSER AND name MATCHES "[.]html$")
    add_custom_command(OUTPUT ${TUBE_WEB_DIR}/${name}
      COMMAND ${Python3_EXECUTABLE} ${minify} ${TUBE_TERSER} ${source} ${TUBE_WEB_DIR}/${name}
      DEPENDS ${source} ${minify})
  else()
    add_custom_command(OUTPUT ${TUBE_WEB_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${TUBE_WEB_DIR}/${name}
      DEPENDS ${source})
  endif()
endforeach()
foreach(name Duzevuv.pcx sansf16b.fnt)
  list(APPEND page_outputs ${TUBE_WEB_DIR}/${name})
  add_custom_command(OUTPUT ${TUBE_WEB_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/${name} ${TUBE_WEB_DIR}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${name})
endforeach()
# The same demo page in one file, with its module and data inside, for a copy
# opened from the disk.
add_custom_command(OUTPUT ${TUBE_WEB_DIR}/tube-standalone.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/standalone.py ${TUBE_WEB_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/standalone.py tube_program ${page_outputs})
add_custom_target(web_page DEPENDS ${page_outputs} ${TUBE_WEB_DIR}/tube-standalone.html)
add_custom_target(web DEPENDS web_page tube_program vga-gallery tube-capture)

# The demo's hot loops built for speed, with WebAssembly's SIMD: the adding of
# the background picture (drivers/chunky.cpp) and the picture's hand-over
# (adapter/vga_render.cpp), four times as fast for 30 bytes, and the cells'
# walk (drivers/linear.cpp), where -Os leaves std::min and std::max as calls.
# The rest stays built for size; a source given -O2 beside -Os would stay at
# -Os, hence the size flag per source here.
set(fast_sources drivers/chunky.cpp adapter/vga_render.cpp drivers/linear.cpp)
foreach(library drivers adapter)
  get_target_property(options ${library} COMPILE_OPTIONS)
  list(REMOVE_ITEM options "$<$<CONFIG:MinSizeRel>:-Os>")
  set_target_properties(${library} PROPERTIES COMPILE_OPTIONS "${options}")
  get_target_property(sources ${library} SOURCES)
  get_target_property(folder ${library} SOURCE_DIR)
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
    if(name IN_LIST fast_sources)
      set(flags -O2 -msimd128)
    else()
      set(flags $<$<CONFIG:MinSizeRel>:-Os>)
    endif()
    set_source_files_properties(${source} DIRECTORY ${folder} PROPERTIES COMPILE_OPTIONS "${flags}")
  endforeach()
endforeach()
