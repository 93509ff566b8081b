# Installing Quillmark as a desktop application, and the build facts the program shows about itself.

set(QUILLMARK_APP_ID "org.quillmark.Quillmark")
set(QUILLMARK_HOMEPAGE "https://quillmark.org/" CACHE STRING "Home page the About dialog links to")

# The splash shows the compilation date; a reproducible build fixes it through SOURCE_DATE_EPOCH.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP quillmark_build_date "%b %d %Y" UTC)
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/dialogs/QtDialogSplash.cpp APPEND PROPERTY
        COMPILE_DEFINITIONS "QUILLMARK_BUILD_DATE=\"${quillmark_build_date}\"")
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/dialogs/QtDialogAbout.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS "QUILLMARK_HOMEPAGE=\"${QUILLMARK_HOMEPAGE}\"")
target_compile_definitions(quillmark PRIVATE QUILLMARK_APP_ID="${QUILLMARK_APP_ID}")

include(GNUInstallDirs)
# An installed copy knows itself by its folder and the desktop entry the install puts beside it in the prefix,
# and then keeps its settings in the user's configuration folder.
get_filename_component(quillmark_bin_name "${CMAKE_INSTALL_BINDIR}" NAME)
file(RELATIVE_PATH quillmark_installed_entry "${CMAKE_INSTALL_FULL_BINDIR}"
    "${CMAKE_INSTALL_FULL_DATADIR}/applications/${QUILLMARK_APP_ID}.desktop")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/SettingsLocation.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "QUILLMARK_INSTALL_BIN_NAME=\"${quillmark_bin_name}\""
    "QUILLMARK_INSTALLED_DESKTOP_ENTRY=\"${quillmark_installed_entry}\"")
install(TARGETS quillmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${QUILLMARK_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${QUILLMARK_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/quillmark.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUILLMARK_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/hicolor/${size}/quillmark.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${QUILLMARK_APP_ID}.png)
endforeach()

# A staged install that the desktop's own validators accept.
if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    add_test(NAME install/staged COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
        -DSTAGE_DIR=${CMAKE_BINARY_DIR}/install-stage -DAPP_ID=${QUILLMARK_APP_ID}
        -DVERSION=${PROJECT_VERSION}
        -P ${CMAKE_SOURCE_DIR}/tests/install/check_install.cmake)
    if(TARGET tst_desktopentry)
        target_compile_definitions(tst_desktopentry PRIVATE
            QUILLMARK_DESKTOP_FILE="${CMAKE_SOURCE_DIR}/resources/desktop/${QUILLMARK_APP_ID}.desktop")
    endif()
endif()

# The journey drives the built editor with real X input: it needs the executable and the display to itself.
if(TARGET tst_journey)
    add_dependencies(tst_journey quillmark)
    set_tests_properties(journey/tst_journey PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
endif()
