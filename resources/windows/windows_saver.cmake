# The Windows saver, "Veldmoor 3D Screensaver.scr": shell/win32_main.cpp over the win32
# backend, with the resource script (the embedded files, icon 135, the preview dialog,
# the version and the application manifest), and its installer (Veldmoor3D-Setup.exe,
# when makensis is found). The generated media come from a Linux build tree
# (VELDMOOR_LINUX_BUILD_DIR, its media folder), so both builds embed the same bytes.
set(VELDMOOR_LINUX_BUILD_DIR "" CACHE PATH "A Linux build folder that has generated the media")
set(linux_media ${VELDMOOR_LINUX_BUILD_DIR}/media)
if(NOT EXISTS "${linux_media}/media.rar")
  message(FATAL_ERROR "VELDMOOR_LINUX_BUILD_DIR must name a Linux build folder with media/media.rar")
endif()

set(windows_resources ${CMAKE_SOURCE_DIR}/resources/windows)
set(saver_binary ${CMAKE_CURRENT_BINARY_DIR}/saver-resources)
set(VELDMOOR_RC_SOURCE ${CMAKE_SOURCE_DIR}/resources)
set(VELDMOOR_RC_MEDIA ${linux_media})
set(VELDMOOR_RC_ICON ${saver_binary}/veldmoor3d.ico)
set(VELDMOOR_RC_MANIFEST ${saver_binary}/veldmoor3d.manifest)
configure_file(${windows_resources}/veldmoor3d.rc.in ${saver_binary}/veldmoor3d.rc @ONLY)
configure_file(${windows_resources}/veldmoor3d.manifest ${VELDMOOR_RC_MANIFEST} @ONLY)

# Icon 135: the Linux icons' 16, 32, 48 and 256 pixel pictures (RGBA PNGs made by the
# content tools) in one .ico.
set(icon_pictures)
foreach(size 16 32 48 256)
  list(APPEND icon_pictures ${CMAKE_SOURCE_DIR}/resources/pictures/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${VELDMOOR_RC_ICON}
  COMMAND sh ${windows_resources}/png-to-ico ${VELDMOOR_RC_ICON} ${icon_pictures}
  DEPENDS ${windows_resources}/png-to-ico ${icon_pictures}
  COMMENT "Making the saver's icon")
set(rc_inputs
  ${VELDMOOR_RC_ICON} ${VELDMOOR_RC_MANIFEST}
  ${VELDMOOR_RC_SOURCE}/def_settings.txt ${VELDMOOR_RC_SOURCE}/ui_text.txt
  ${VELDMOOR_RC_SOURCE}/pictures/bitmap-142.bmp ${VELDMOOR_RC_SOURCE}/pictures/bitmap-143.bmp
  ${VELDMOOR_RC_SOURCE}/pictures/bitmap-144.bmp
  ${linux_media}/media.rar ${linux_media}/glyphs.rar ${linux_media}/loading.jpg ${linux_media}/corner.tga
  ${linux_media}/clear.tga)
set_source_files_properties(${saver_binary}/veldmoor3d.rc PROPERTIES OBJECT_DEPENDS "${rc_inputs}")

add_executable(veldmoor3d_scr WIN32 ${CMAKE_SOURCE_DIR}/shell/win32_main.cpp ${saver_binary}/veldmoor3d.rc
               ${VELDMOOR_RC_ICON})
target_compile_definitions(veldmoor3d_scr PRIVATE VELDMOOR_VERSION="${PROJECT_VERSION}")
target_link_libraries(veldmoor3d_scr PRIVATE veldmoor_platform_win32 veldmoor_core)
# The shipped saver carries no symbols or debug sections (-s).
target_link_options(veldmoor3d_scr PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
set_target_properties(veldmoor3d_scr PROPERTIES OUTPUT_NAME "Veldmoor 3D Screensaver" SUFFIX ".scr"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The installer: makensis (Debian's nsis) packs the saver built above.
find_program(MAKENSIS makensis)
if(MAKENSIS)
  set(installer ${CMAKE_BINARY_DIR}/Veldmoor3D-Setup.exe)
  add_custom_command(OUTPUT ${installer}
    COMMAND ${MAKENSIS} -V2 -DSAVER=$<TARGET_FILE:veldmoor3d_scr> -DVERSION=${PROJECT_VERSION}
            -DOUTFILE=${installer} ${windows_resources}/installer.nsi
    DEPENDS veldmoor3d_scr ${windows_resources}/installer.nsi
    COMMENT "Making the installer, Veldmoor3D-Setup.exe")
  add_custom_target(veldmoor3d_installer ALL DEPENDS ${installer})
else()
  message(WARNING "makensis not found: no installer (scripts/build-windows-deps installs nsis)")
endif()
