# tube_add_page: a program on the library (a run::TubeProgram linking Tube::Tube
# and Tube::window_main) built with emscripten as a static web page: the page
# (index.html), the program (NAME.js, NAME.wasm), the page's style and the data
# files it fetches, all in one folder. Included by the package of a web install
# (TubeConfig.cmake), and by the tree's web build for its examples; either sets
# TUBE_PAGE_SHELL, TUBE_PAGE_SCRIPTS, TUBE_PAGE_STYLE and TUBE_PAGE_FONT first.
#
#   tube_add_page(target [DIRECTORY dir] [KEYS text] [DATA file...] [ARGUMENTS arg...])
#
# DIRECTORY: where the page goes (default: the current binary folder/target);
# KEYS: one line under the picture telling the keys; DATA: files the program
# opens, fetched by their own names (the library's font is always there);
# ARGUMENTS: the program's operands, as a command line would give them.
# Without a build type the page is built for size (-Os).

# A JavaScript array of strings, safe inside a <script> element.
function(tube_page_js_strings out)
  set(items "")
  foreach(item ${ARGN})
    string(REPLACE "\\" "\\\\" item "${item}")
    string(REPLACE "\"" "\\\"" item "${item}")
    string(REPLACE "<" "\\u003c" item "${item}")
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

function(tube_add_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIRECTORY;KEYS" "DATA;ARGUMENTS")
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "tube_add_page(${target}): pages are built with emscripten (emcmake)")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  if(arg_DIRECTORY)
    set(dir ${arg_DIRECTORY})
  endif()

  # The live program waits for retraces and keys in blocking loops, which
  # ASYNCIFY turns into returns to the browser. Every function that may be on
  # the stack of such a wait is instrumented, since a program's own calls
  # through pointers or std::function may reach one.
  set(options -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc
      -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
      "SHELL:-sINCOMING_MODULE_JS_API=[arguments,preRun,print,printErr,onExit]")
  foreach(script ${TUBE_PAGE_SCRIPTS})
    list(APPEND options "SHELL:--pre-js ${script}")
  endforeach()
  # A changed data file or style relinks the program, which copies them again.
  # Data files are named from the current source folder.
  set(files ${TUBE_PAGE_FONT})
  foreach(file ${arg_DATA})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${file})
  endforeach()
  target_link_options(${target} PRIVATE ${options})
  # Without a build type a page would be an unoptimised build, three times
  # the size to download: it is built for size instead.
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(NOT CMAKE_BUILD_TYPE AND NOT multi_config)
    target_compile_options(${target} PRIVATE -Os)
    target_link_options(${target} PRIVATE -Os)
  endif()
  # Debian's emscripten optimises the page's JavaScript with node modules
  # from Debian's node folder, which node searches only through NODE_PATH
  # (CMake 3.21 and later run the link through this launcher).
  if(EXISTS /usr/share/nodejs/acorn)
    set_target_properties(${target} PROPERTIES
      CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
  endif()
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${dir} SUFFIX .js
    LINK_DEPENDS "${TUBE_PAGE_SCRIPTS};${TUBE_PAGE_STYLE};${files}")

  set(names "")
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    list(APPEND names ${name})
  endforeach()
  tube_page_js_strings(TUBE_PAGE_DATA ${names})
  tube_page_js_strings(TUBE_PAGE_ARGUMENTS ${arg_ARGUMENTS})
  get_target_property(output ${target} OUTPUT_NAME)
  if(NOT output)
    set(output ${target})
  endif()
  set(TUBE_PAGE_SCRIPT ${output}.js)
  set(TUBE_PAGE_TITLE ${output})
  set(keys "${arg_KEYS}")
  string(REPLACE "&" "&amp;" keys "${keys}")
  string(REPLACE "<" "&lt;" keys "${keys}")
  string(REPLACE ">" "&gt;" keys "${keys}")
  set(TUBE_PAGE_KEYS "${keys}")
  configure_file(${TUBE_PAGE_SHELL} ${dir}/index.html @ONLY)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TUBE_PAGE_STYLE} ${files} ${dir}
    VERBATIM)
endfunction()
