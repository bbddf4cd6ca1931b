# The release files, named by the project's version, in TUBE_RELEASE_DIR: the
# Debian packages (target deb, in a build configured with prefix /usr) and the
# web page as a zip (target web-zip, in the emscripten build). The tests find
# them there by the same names.
set(TUBE_RELEASE_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH "Where make deb and make web-zip put the release files")
set(TUBE_WEB_ZIP ${TUBE_RELEASE_DIR}/tube-${PROJECT_VERSION}-web.zip)
find_program(TUBE_DPKG dpkg)
set(TUBE_DEB_ARCH unknown)  # without dpkg there is no package, and its test says why
if(TUBE_DPKG)
  execute_process(COMMAND ${TUBE_DPKG} --print-architecture OUTPUT_VARIABLE TUBE_DEB_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(TUBE_DEB ${TUBE_RELEASE_DIR}/tube_${PROJECT_VERSION}_${TUBE_DEB_ARCH}.deb)
set(TUBE_DEV_DEB ${TUBE_RELEASE_DIR}/libtube-dev_${PROJECT_VERSION}_${TUBE_DEB_ARCH}.deb)

if(EMSCRIPTEN)
  # Unpacked, a folder of its own that any static host serves as it is.
  set(TUBE_WEB_ZIP_STAGE ${CMAKE_BINARY_DIR}/web-zip)
  set(TUBE_WEB_ZIP_FOLDER tube-${PROJECT_VERSION}-web)
  set(unpacked ${TUBE_WEB_ZIP_STAGE}/${TUBE_WEB_ZIP_FOLDER})
  add_custom_target(web-zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TUBE_WEB_ZIP_STAGE} ${TUBE_WEB_ZIP}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TUBE_WEB_DIR} ${unpacked}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/README-web.txt
                                     ${unpacked}/README.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE
                                     ${PROJECT_SOURCE_DIR}/data/FONT-LICENSE ${unpacked}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/pack-zip.sh ${TUBE_WEB_ZIP_STAGE} ${TUBE_WEB_ZIP_FOLDER}
            ${TUBE_WEB_ZIP}
    COMMENT "Packing ${TUBE_WEB_ZIP}"
    VERBATIM)
  add_dependencies(web-zip web)
elseif(TUBE_DPKG AND TARGET tube_program AND TARGET tube-capture)
  add_custom_target(deb
    COMMAND ${PROJECT_SOURCE_DIR}/tools/make-deb.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${TUBE_DEB}
            ${TUBE_DEV_DEB}
    COMMENT "Packing ${TUBE_DEB} and ${TUBE_DEV_DEB}"
    VERBATIM)
  add_dependencies(deb tube_program tube-capture vga-gallery pcx-view pcx-view-capture data_files
                   ${TUBE_PACKAGE_TARGETS})
endif()
