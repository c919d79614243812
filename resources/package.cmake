# The files a Debian package needs besides the programs: the manual pages (gzipped, as Debian
# installs them), the AppStream metainfo that software centres read, and the copyright and
# changelog files. Versions and dates come from the project's one version (the top CMakeLists).
find_program(IW_GZIP_EXECUTABLE gzip REQUIRED)
set(iw_package_dir ${PROJECT_BINARY_DIR}/package)
set(iw_package_outputs "")

# gzip -9n: the same bytes for the same page, whatever the time of the build.
function(iw_gzipped_file source name destination)
  configure_file(${source} ${iw_package_dir}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${iw_package_dir}/${name}.gz
    COMMAND ${IW_GZIP_EXECUTABLE} -9nkf ${iw_package_dir}/${name}
    DEPENDS ${iw_package_dir}/${name}
    VERBATIM)
  install(FILES ${iw_package_dir}/${name}.gz DESTINATION ${destination})
  set(iw_package_outputs ${iw_package_outputs} ${iw_package_dir}/${name}.gz PARENT_SCOPE)
endfunction()

iw_gzipped_file(${CMAKE_CURRENT_SOURCE_DIR}/man/inkwagon.1.in inkwagon.1 ${CMAKE_INSTALL_MANDIR}/man1)
iw_gzipped_file(${CMAKE_CURRENT_SOURCE_DIR}/man/inkwagon-tool.1.in inkwagon-tool.1 ${CMAKE_INSTALL_MANDIR}/man1)
iw_gzipped_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog.in changelog ${CMAKE_INSTALL_DOCDIR})
add_custom_target(iw_package_files ALL DEPENDS ${iw_package_outputs})

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/inkwagon.metainfo.xml.in
               ${iw_package_dir}/org.inkwagon.inkwagon.metainfo.xml @ONLY)
install(FILES ${iw_package_dir}/org.inkwagon.inkwagon.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
