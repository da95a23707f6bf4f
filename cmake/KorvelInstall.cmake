# `cmake --install`. Linux: bin/korvel-host, and beside it in lib/korvel-rating the SDK library and
# the module, where the installed host looks for them (host/core/module_loader.h). Windows: the host,
# the module and the SDK library in one folder, where the host finds the module beside itself and
# Windows finds the SDK library. The built-in match is compiled into the host; on Linux the font is
# read from its Debian path.

if(WIN32)
  install(TARGETS korvel-host pluginsdk KorvelRatingPlugin RUNTIME DESTINATION . LIBRARY DESTINATION .)
  return()
endif()
set(KORVEL_INSTALL_PRIVATE_LIBDIR lib/korvel-rating)
set_target_properties(korvel-host PROPERTIES INSTALL_RPATH "$ORIGIN/../${KORVEL_INSTALL_PRIVATE_LIBDIR}")
set_target_properties(KorvelRatingPlugin pluginsdk PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS korvel-host RUNTIME DESTINATION bin)
install(TARGETS pluginsdk KorvelRatingPlugin
  LIBRARY DESTINATION ${KORVEL_INSTALL_PRIVATE_LIBDIR}
  RUNTIME DESTINATION ${KORVEL_INSTALL_PRIVATE_LIBDIR})
