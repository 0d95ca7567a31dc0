# `make package` (the `package` target): a Debian package, installed under
# /usr, of the files that every install puts in place (`common`) and of the
# package's own (`debian`): the program in /usr/games, Debian's place for
# games, and the changelog and copyright that Debian's policy asks for.

# A placeholder at a domain kept for documentation: set the real one for any
# package that leaves this machine.
set(KEYFRENZY_MAINTAINER "The KEY-FRENZY developers <key-frenzy@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

install(TARGETS key-frenzy RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
# What strip leaves in the stripped program and Debian's dh_strip removes too:
# the compilers' version notes.
string(CONFIGURE [[
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
            COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/games/key-frenzy"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
]] strip_notes @ONLY)
install(CODE "${strip_notes}" COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME key-frenzy)
set(CPACK_PACKAGE_VERSION "${KEYFRENZY_VERSION}")
set(CPACK_PACKAGE_VENDOR "The KEY-FRENZY developers")
set(CPACK_PACKAGE_CONTACT "${KEYFRENZY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typing-speed game: strike two target characters in turn")
set(CPACK_PACKAGE_DESCRIPTION [[
KEY-FRENZY shows a yellow and an orange target character. Strike the
yellow one, then the orange one, then the yellow one again, as often as
you can in 15 seconds: every correct strike scores a point, and a wrong
key does nothing. Before a game, pick each target from a row of 39 keys:
the digits, the letters A to Z, comma, full stop and hyphen.

The game keeps no files and needs no network.]])
# Stripped: the package carries no debug symbols.
set(CPACK_STRIP_FILES ON)

# One package of the two components, without the plain install's own files.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL common debian)

# The folders that the package creates are 0755 whatever the umask of the
# user who makes it (Debian 13 gives users 002).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KEYFRENZY_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The heavy display face and the default user-interface face; Qt's Wayland
# plugin, which the program runs on in a Wayland session; libcanberra with
# its PulseAudio driver and the sound theme, for the bell on a Wayland
# compositor that has no system bell.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-roboto-unhinted, fonts-dejavu-core, qt6-wayland, libcanberra0, libcanberra-pulse, sound-theme-freedesktop")

include(CPack)
