# What a desktop needs beside the binary and content (icons at the usual sizes, AppStream
# metadata, a manual page, the Debian documentation files) and the Debian package, built by
# scripts/package with CPack. Icons need rsvg-convert (scripts/install-deps installs it); without
# it the install simply has fewer files.

# Where the game is published: the homepage of the metadata and the address its screenshots are
# uploaded under (the package carries them in share/whirlbump/screenshots).
set(WB_WEB_URL "https://whirlbump.example" CACHE STRING "the game's published web address")

set(inst ${CMAKE_CURRENT_SOURCE_DIR}/install)
set(gen ${CMAKE_CURRENT_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${gen})
set(WB_DESKTOP_FILES "")

find_program(WB_RSVG rsvg-convert)
if(WB_RSVG)
  foreach(size 48 128 256)
    set(png ${gen}/icon-${size}.png)
    add_custom_command(OUTPUT ${png} COMMAND ${WB_RSVG} -w ${size} -h ${size} -o ${png} ${inst}/whirlbump.svg
                       DEPENDS ${inst}/whirlbump.svg COMMENT "Icon ${size}x${size}")
    list(APPEND WB_DESKTOP_FILES ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME whirlbump.png)
  endforeach()
endif()

# Made by the binary itself from its command and settings tables, so the page lists what the
# build takes, with its controls, files, environment and exit status.
set(man ${gen}/whirlbump.6)
add_custom_command(OUTPUT ${man}.gz
                   COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${gen}/home XDG_DATA_HOME=${gen}/home
                           XDG_STATE_HOME=${gen}/home $<TARGET_FILE:whirlbump> manual --output ${man}
                   COMMAND gzip -n -9 -f ${man}
                   DEPENDS whirlbump COMMENT "Manual page")
list(APPEND WB_DESKTOP_FILES ${man}.gz)
install(FILES ${man}.gz DESTINATION share/man/man6)

configure_file(${inst}/whirlbump.metainfo.xml.in ${gen}/org.whirlbump.Whirlbump.metainfo.xml @ONLY)
configure_file(${inst}/copyright ${gen}/copyright @ONLY)
set(changelog ${gen}/changelog.gz)
add_custom_command(OUTPUT ${changelog} COMMAND gzip -n -9 -c ${inst}/changelog > ${changelog}
                   DEPENDS ${inst}/changelog)
list(APPEND WB_DESKTOP_FILES ${changelog})
add_custom_target(wb_desktop_files ALL DEPENDS ${WB_DESKTOP_FILES})

install(FILES ${gen}/org.whirlbump.Whirlbump.metainfo.xml DESTINATION share/metainfo)
install(FILES ${gen}/copyright ${changelog} DESTINATION share/doc/whirlbump)
# Pictures of the scripted runs, made by scripts/package before it packs.
install(DIRECTORY ${CMAKE_BINARY_DIR}/screenshots/ DESTINATION share/whirlbump/screenshots OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME whirlbump)
set(CPACK_PACKAGE_VENDOR "The Whirlbump developers")
set(CPACK_PACKAGE_CONTACT "The Whirlbump developers <developers@whirlbump.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-button arena game for friends on one screen or a LAN")
# The extended description only: CPack puts the summary on the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Every player steers a round vehicle that keeps turning on the spot: hold the\nbutton to thrust, tap the second control to reverse the turn, and bump the\nothers off the square arena. Up to four people share one screen, five\nmissions pit you against computer-driven vehicles, and up to six devices\nplay one match over the local network.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${WB_WEB_URL})
# The libraries come from the binary's own links; the fonts are found through fontconfig.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
