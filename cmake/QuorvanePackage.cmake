# The Debian package, built by CPack's DEB generator: `make package`, or cpack in the build tree.
# It holds what `make install` installs, under /usr: the program, its menu and software-centre
# entries, its icons, the manual page, the copyright file and the changelog.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${QUORVANE_MAKER})
set(CPACK_PACKAGE_CONTACT ${QUORVANE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for the World English Bible")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane is a small, fast desktop reader for the World English Bible with the
Deuterocanon, a public-domain translation that is compiled into the program.
Its window takes the shape of an open book.
.
Pick a book and read it verse by verse in a tree of its chapters, step
through the text with two arrow buttons, search every verse as you type
with a case-insensitive regular expression, or have it read aloud.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian ships programs without their debugging symbols, and directories as rwxr-xr-x whatever
# the builder's umask.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUORVANE_WEBSITE_URL})
# The libraries the program links, and their versions, worked out by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Reading aloud speaks through the speech server and a voice of it; the program runs without
# them, with reading aloud disabled and saying why.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher, speech-dispatcher-espeak-ng, espeak-ng")

include(CPack)
