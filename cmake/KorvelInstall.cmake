# `cmake --install`: bin/korvel-host, and beside it in lib/korvel-rating the SDK library and the
# module, where the installed host looks for them (host/core/module_loader.h). The built-in match
# is compiled into the host; the font is read from its Debian path.

set(KORVEL_INSTALL_PRIVATE_LIBDIR lib/korvel-rating)
set_target_properties(korvel-host PROPERTIES INSTALL_RPATH "$ORIGIN/../${KORVEL_INSTALL_PRIVATE_LIBDIR}")
set_target_properties(KorvelRatingPlugin pluginsdk PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS korvel-host RUNTIME DESTINATION bin)
install(TARGETS pluginsdk KorvelRatingPlugin
  LIBRARY DESTINATION ${KORVEL_INSTALL_PRIVATE_LIBDIR}
  RUNTIME DESTINATION ${KORVEL_INSTALL_PRIVATE_LIBDIR})
