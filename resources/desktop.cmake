# The desktop entry and icon, so that the installed program starts from the desktop's menu.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/inkwagon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/inkwagon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
