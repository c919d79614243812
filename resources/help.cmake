# The program's help pages, which the help box's "Help!" button opens.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/help/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/inkwagon/help
        FILES_MATCHING PATTERN "*.html")
