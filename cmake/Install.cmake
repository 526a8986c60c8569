# What `cmake --install` puts where, and the Debian package CPack makes of it.
if(BUILD_GUI)
  install(TARGETS quillstep DESTINATION ${QUILLSTEP_STUB_INSTALL_DIR})
  install(TARGETS tarnwick DESTINATION ${TARNWICK_STUB_INSTALL_DIR})
  install(TARGETS quillstep-studio DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/studio/quillstep-studio.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/quillstep/resources/quillstep_icon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME quillstep-studio.png)
endif()
install(TARGETS quillstep-pack tarnwick-merge DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/wizard ${PROJECT_SOURCE_DIR}/examples/ebook
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillstep-tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillstep and Tarnwick developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Packaged wizards and ebooks: the Quillstep and Tarnwick programs and their authoring commands")
# One string: separate arguments would make a list, joined with ";".
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "quillstep-pack packs a wizard (questions, an output template, images) onto the\n"
    "Quillstep program, and Quillstep Studio edits one with a live preview;\n"
    "tarnwick-merge merges an ebook's pages into the Tarnwick viewer.\n"
    "The results are single executables that need only the libraries of this package.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillstep and Tarnwick developers <maintainers@quillstep.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Library dependencies come from the binaries (the engine's library brings its
# helper process); the platform plugins and the desktop commands are no
# libraries of theirs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded when a request is made, so the package tools do not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils, libcurl4 (>= 7.85.0)")
include(CPack)
