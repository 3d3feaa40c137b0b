# The Debian package and the software-centre entry: the package is built with cpack, its control
# fields and files are checked, lintian must find no error or warning in it, and the program
# unpacked from it must start; appstreamcli must accept the software-centre entry.
if(WIN32 OR APPLE OR CMAKE_CROSSCOMPILING OR QUORVANE_SANITIZE)
    return()
endif()

quorvane_need_program(QUORVANE_APPSTREAMCLI appstream appstreamcli)
quorvane_tests_can_run(_appstream_ready "The software-centre entry's validation")
if(_appstream_ready)
    add_test(NAME appstream_validate
             COMMAND ${QUORVANE_APPSTREAMCLI} validate --no-net ${QUORVANE_METAINFO})
    set_tests_properties(appstream_validate PROPERTIES TIMEOUT 60)
endif()

set(_package_dir ${CMAKE_CURRENT_BINARY_DIR}/package)
quorvane_need_program(QUORVANE_DPKG_DEB dpkg dpkg-deb)
quorvane_need_program(QUORVANE_DPKG_SHLIBDEPS dpkg-dev dpkg-shlibdeps)
# CPack picks out the executables to hand to dpkg-shlibdeps with file.
quorvane_need_program(QUORVANE_FILE file file)
quorvane_tests_can_run(_package_ready "Building the Debian package")
if(NOT _package_ready)
    return()
endif()
add_test(NAME package_build
         COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DDPKG_DEB=${QUORVANE_DPKG_DEB}
                 -DCONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake -DPACKAGE_DIR=${_package_dir}
                 -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${QUORVANE_PACKAGE_MAINTAINER}
                 -DAPP_ID=${QUORVANE_APP_ID} "-DSIZES=${QUORVANE_ICON_SIZES}"
                 -DQT_MAJOR=${QUORVANE_QT_MAJOR}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/package/build_package.cmake)
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP quorvane_deb TIMEOUT 300)

quorvane_need_program(QUORVANE_LINTIAN lintian lintian)
quorvane_need_program(QUORVANE_PYTHON3 python3 python3)
quorvane_tests_can_run(_lintian_ready "The lintian check of the package")
if(_lintian_ready)
    add_test(NAME package_lintian
             COMMAND ${QUORVANE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/package/check_lintian.py
                     ${QUORVANE_LINTIAN} ${_package_dir})
    set_tests_properties(package_lintian PROPERTIES FIXTURES_REQUIRED quorvane_deb TIMEOUT 600)
endif()

quorvane_need_program(QUORVANE_XVFB xvfb Xvfb)
quorvane_need_program(QUORVANE_XDOTOOL xdotool xdotool)
quorvane_need_program(QUORVANE_PYTHON3 python3 python3)
quorvane_tests_can_run(_unpacked_ready "Starting the program unpacked from the package")
if(_unpacked_ready)
    add_test(NAME package_unpacked_start
             COMMAND ${QUORVANE_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/package/unpacked_start.py
                     ${QUORVANE_DPKG_DEB} ${_package_dir})
    set_tests_properties(package_unpacked_start PROPERTIES
        FIXTURES_REQUIRED quorvane_deb
        TIMEOUT 120
        ENVIRONMENT "QT_LOGGING_RULES=qt.qpa.*=false"
        LABELS e2e)
endif()
