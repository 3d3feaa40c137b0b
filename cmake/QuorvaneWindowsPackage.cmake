# What a Windows reader downloads, built by CPack in the cross-compiled tree:
#   Quorvane-<version>-win64.exe  an NSIS installer: per machine, under Program Files, with a
#                                 Start-menu shortcut and an uninstaller that takes it all away
#   Quorvane-<version>-win64.zip  the portable program: Quorvane.exe and the licence
# The executable is self-contained (the toolkit is linked statically), so these two files are
# all there is to ship.

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${QUORVANE_MAKER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quorvane, a reader for the World English Bible")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

# Per machine: the installer asks for administrator rights and installs under Program Files for
# every user, with the shortcut in the common Start menu.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_NSIS_DISPLAY_NAME ${PROJECT_NAME})
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/images/main_icon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/images/main_icon.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME Quorvane.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${QUORVANE_WEBSITE_URL})
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The shortcut takes its icon from the executable's own icon group.
set(CPACK_PACKAGE_EXECUTABLES Quorvane Quorvane)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit installer for a 64-bit program: NSIS's default x86 stub would also need the 32-bit
# subsystem of Windows (and of wine), and would see Program Files and the registry through the
# 32-bit redirection.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

include(CPack)
