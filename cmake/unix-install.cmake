# The manual page, the licence, the release notes, the README and the registrations that let
# xboard list the engine, once for each search.
find_program(QUORVANE_GZIP gzip)
# Installs SOURCE into DESTINATION as NAME. Debian keeps manual pages and release notes
# compressed, so the Debian layout installs NAME.gz; a plain install keeps the file as it is.
function(quorvane_install_document source name destination)
  if(QUORVANE_GAMES_LAYOUT AND QUORVANE_GZIP)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${copy}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                       # -n: no name or time stamp inside, so the package is reproducible
                       COMMAND ${QUORVANE_GZIP} -9nf ${copy}
                       DEPENDS ${source}
                       COMMENT "Compressing ${name}")
    string(MAKE_C_IDENTIFIER "quorvane_${name}_gz" target)
    add_custom_target(${target} ALL DEPENDS ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()

quorvane_install_document(${CMAKE_SOURCE_DIR}/doc/quorvane.6 quorvane.6
                          ${CMAKE_INSTALL_MANDIR}/man6)
quorvane_install_document(${CMAKE_SOURCE_DIR}/dist/changelog changelog ${CMAKE_INSTALL_DOCDIR})
quorvane_install_document(${CMAKE_SOURCE_DIR}/README.md README.md ${CMAKE_INSTALL_DOCDIR})
# Debian's machine-readable form; the full licence text is COPYING.
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/quorvane.eng ${CMAKE_SOURCE_DIR}/dist/quorvane-strong.eng
        DESTINATION ${CMAKE_INSTALL_DATADIR}/games/plugins/xboard)
