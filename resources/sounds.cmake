# The program's own sounds, synthesised by scripts/make-sounds.sh into ${PROJECT_BINARY_DIR}/sounds
# (where the program finds them when run from the build tree) and installed with the program.
find_program(IW_SOX_EXECUTABLE sox)
if(NOT IW_SOX_EXECUTABLE)
  message(WARNING "sox not found: the program's sounds are not made (Debian package sox)")
  return()
endif()

set(iw_sound_script ${PROJECT_SOURCE_DIR}/scripts/make-sounds.sh)
set(iw_sound_dir ${PROJECT_BINARY_DIR}/sounds)
set(iw_sound_stamp ${PROJECT_BINARY_DIR}/sounds.stamp)

add_custom_command(
  OUTPUT ${iw_sound_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${iw_sound_dir}
  COMMAND bash ${iw_sound_script} ${iw_sound_dir}
  COMMAND ${CMAKE_COMMAND} -E touch ${iw_sound_stamp}
  DEPENDS ${iw_sound_script}
  COMMENT "Making the program's sounds"
  VERBATIM)
add_custom_target(iw_sounds ALL DEPENDS ${iw_sound_stamp})

install(DIRECTORY ${iw_sound_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/inkwagon/sounds
        FILES_MATCHING PATTERN "*.wav")
