# Installation on Linux: the saver in bin/; the xscreensaver hack as a relative link to it
# (the executable is installed once) and the hack's configuration; the settings launcher
# and the icons of the hicolor theme; the man page; the licence and the notice of the
# third-party material in our media. `cmake --install --strip` strips the executable.
include(GNUInstallDirs)
set(VELDMOOR_XSCREENSAVER_HACK_DIR "${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver" CACHE STRING
    "Where xscreensaver looks for its hacks (relative to the prefix, or absolute)")
set(VELDMOOR_XSCREENSAVER_CONFIG_DIR "${CMAKE_INSTALL_DATADIR}/xscreensaver/config" CACHE STRING
    "Where xscreensaver looks for the hacks' configuration files")

install(TARGETS veldmoor3d RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The link is made at install time, under the prefix given then (cmake --install --prefix).
install(CODE "
  set(hack_dir \"${VELDMOOR_XSCREENSAVER_HACK_DIR}\")
  if(NOT IS_ABSOLUTE \"\${hack_dir}\")
    set(hack_dir \"\${CMAKE_INSTALL_PREFIX}/\${hack_dir}\")
  endif()
  file(RELATIVE_PATH target \"\${hack_dir}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/veldmoor3d\")
  set(link \"\$ENV{DESTDIR}\${hack_dir}/veldmoor3d\")
  message(STATUS \"Installing: \${link} -> \${target}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${hack_dir}\")
  file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")

set(linux ${CMAKE_SOURCE_DIR}/resources/linux)
install(FILES ${linux}/veldmoor3d.xml DESTINATION ${VELDMOOR_XSCREENSAVER_CONFIG_DIR})
install(FILES ${linux}/veldmoor3d-settings.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/pictures/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME veldmoor3d.png)
endforeach()
install(FILES ${linux}/veldmoor3d.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})
