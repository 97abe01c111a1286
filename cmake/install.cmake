# Installing: the two programs, the five assets in the data folder, the manual pages, the desktop
# entry with its icon, and the README; `cpack -G DEB` in the build folder packs the same files.
include(GNUInstallDirs)

# The show finds its data folder from where it runs (../share/yuletide beside bin/), so an
# installation that is moved to another prefix still plays.
file(RELATIVE_PATH data_from_program
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/yuletide)
target_compile_definitions(yuletide PRIVATE YULETIDE_DATA_FROM_PROGRAM="${data_from_program}")

add_subdirectory(tools/icon)

install(TARGETS yuletide yuletide-modplay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
    ${PROJECT_BINARY_DIR}/assets/1apple0.pcx
    ${PROJECT_BINARY_DIR}/assets/1apple1.pcx
    ${PROJECT_BINARY_DIR}/assets/kv8logo.pcx
    ${PROJECT_BINARY_DIR}/assets/tavin.pcx
    ${PROJECT_BINARY_DIR}/assets/fun2.mod
    DESTINATION ${CMAKE_INSTALL_DATADIR}/yuletide)
# The manual pages carry the version they describe.
configure_file(dist/yuletide.6 man/yuletide.6 @ONLY)
configure_file(dist/yuletide-modplay.1 man/yuletide-modplay.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/yuletide.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/man/yuletide-modplay.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES dist/yuletide.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS YULETIDE_ICON_SIZES)
    install(FILES ${PROJECT_BINARY_DIR}/icons/${size}x${size}/yuletide.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME yuletide)
set(CPACK_PACKAGE_VENDOR "yuletide")
set(CPACK_PACKAGE_CONTACT "yuletide maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running Christmas demo on an emulated 1990s VGA PC")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "3D letters, inchworms on an apple and falling snow in VGA mode 13h, with MOD music on an\n"
    "emulated Gravis UltraSound; in a window, or rendered offline to PNG frames, video and WAV.\n"
    "Also yuletide-modplay, a MOD player on the same emulated card.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time when a window or the sound device is wanted, so the scan above misses them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libx11-6")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
include(CPack)
