# `make package` (the `package` target): a Debian package of everything that
# `cmake --install` puts in place, under /usr.

set(KEYFRENZY_MAINTAINER "The KEY-FRENZY developers <key-frenzy@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME key-frenzy)
set(CPACK_PACKAGE_VERSION "${KEYFRENZY_VERSION}")
set(CPACK_PACKAGE_VENDOR "The KEY-FRENZY developers")
set(CPACK_PACKAGE_CONTACT "${KEYFRENZY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typing-speed game: strike two target keys in turn")
set(CPACK_PACKAGE_DESCRIPTION [[
KEY-FRENZY shows a yellow and an orange target character. Strike the
yellow one, then the orange one, then the yellow one again, as often as
you can in 15 seconds: every correct strike scores a point, and a wrong
key does nothing. Before a game, pick each target from a row of 39 keys:
the digits, the letters A to Z, comma, full stop and hyphen.

The game keeps no files and needs no network.]])
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The heavy display face and the default user-interface face.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-roboto-unhinted, fonts-dejavu-core")

include(CPack)
