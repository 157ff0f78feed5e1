# The manual page and the registration that lets xboard list the engine.
# Debian keeps manual pages compressed; a plain install keeps the page as it is.
set(QUORVANE_MAN_SOURCE ${CMAKE_SOURCE_DIR}/doc/quorvane.6)
find_program(QUORVANE_GZIP gzip)
if(QUORVANE_GAMES_LAYOUT AND QUORVANE_GZIP)
  set(QUORVANE_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/quorvane.6.gz)
  add_custom_command(OUTPUT ${QUORVANE_MAN_PAGE}
                     COMMAND ${CMAKE_COMMAND} -E copy ${QUORVANE_MAN_SOURCE}
                             ${CMAKE_CURRENT_BINARY_DIR}/quorvane.6
                     # -n: no name or time stamp inside, so the package is reproducible
                     COMMAND ${QUORVANE_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/quorvane.6
                     DEPENDS ${QUORVANE_MAN_SOURCE}
                     COMMENT "Compressing the manual page")
  add_custom_target(quorvane_man ALL DEPENDS ${QUORVANE_MAN_PAGE})
else()
  set(QUORVANE_MAN_PAGE ${QUORVANE_MAN_SOURCE})
endif()
install(FILES ${QUORVANE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/quorvane.eng
        DESTINATION ${CMAKE_INSTALL_DATADIR}/games/plugins/xboard)
