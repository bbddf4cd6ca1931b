# The code of a page of the docs, compiled as a user would write it: each
# ```cpp block is a translation unit of its own on the public headers
# (<tube/...>) with the tree's warnings, its lines numbered as the page numbers
# them. A block that defines run::TubeProgram is a whole program: it is linked
# with the capture runner's main, and the test doc_NAME_N runs it headless for
# three frames in a folder of its own. Any other block is compiled only.
# Editing the page configures anew, so a block added is a block built.
function(tube_doc_snippets markdown)
  get_filename_component(page ${markdown} NAME_WE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${markdown})
  file(READ ${markdown} text)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${markdown})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/doc-${page})
  set(opening "```cpp\n")
  string(LENGTH "${opening}" opening_length)
  set(offset 0)
  set(n 0)
  set(fragments)
  while(TRUE)
    string(SUBSTRING "${text}" ${offset} -1 rest)
    string(FIND "${rest}" "${opening}" start)
    if(start EQUAL -1)
      break()
    endif()
    math(EXPR start "${offset} + ${start} + ${opening_length}")
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "\n```" length)
    if(length EQUAL -1)
      message(FATAL_ERROR "${shown}: a ```cpp block that is never closed")
    endif()
    string(SUBSTRING "${text}" ${start} ${length} code)
    math(EXPR offset "${start} + ${length} + 4")
    # The block's first line, for the compiler's messages.
    string(SUBSTRING "${text}" 0 ${start} before)
    string(REGEX REPLACE "[^\n]" "" newlines "${before}")
    string(LENGTH "${newlines}" line)
    math(EXPR line "${line} + 1")
    math(EXPR n "${n} + 1")
    set(source ${dir}/block-${n}.cpp)
    tube_write_changed(${source} "#line ${line} \"${shown}\"\n${code}\n")
    if(code MATCHES "run::TubeProgram")
      set(program doc_${page}_${n})
      add_executable(${program} ${source})
      set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
      # What Tube::Tube and Tube::capture_main give an installed program.
      target_link_libraries(${program} PRIVATE tube_public pcxout assets shapes capture_main)
      add_dependencies(${program} data_files)
      # In a folder of its own, emptied first: what the program writes (a
      # screenshot) stays there, and a run finds nothing of the last.
      add_test(NAME ${program}
               COMMAND sh -c "rm -rf run-${n} && mkdir run-${n} && cd run-${n} && exec \"$1\" --data \"$2\" --frames 3 --raw block.raw"
                       sh $<TARGET_FILE:${program}> ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
               WORKING_DIRECTORY ${dir})
    else()
      list(APPEND fragments ${source})
    endif()
  endwhile()
  if(fragments)
    add_library(doc_${page}_fragments OBJECT ${fragments})
    target_link_libraries(doc_${page}_fragments PRIVATE tube_public pcxout assets shapes run)
  endif()
endfunction()
