# Where an installed Kestrin puts each part, as Debian's desktop applications
# do, and its Debian package (cmake --build build --target package).
set(KESTRIN_APP_ID org.kestrin.Kestrin)
set(KESTRIN_LINUX_DIR ${CMAKE_SOURCE_DIR}/resources/linux)

install(TARGETS kestrin kestrin-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/VideoFile.mov README.md DESTINATION ${KESTRIN_DATA_DIR})
install(FILES ${KESTRIN_LINUX_DIR}/${KESTRIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KESTRIN_LINUX_DIR}/${KESTRIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${KESTRIN_LINUX_DIR}/kestrin-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${KESTRIN_APP_ID}.png)
endforeach()
install(FILES ${KESTRIN_LINUX_DIR}/kestrin.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${KESTRIN_APP_ID}.svg)

# Manual pages made from each program's --help, with the sections that
# --help leaves out from resources/linux/<program>.h2m.
find_program(HELP2MAN_PROGRAM help2man)
if(HELP2MAN_PROGRAM)
  set(man_pages)
  foreach(program kestrin kestrin-batch)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
        ${HELP2MAN_PROGRAM} --no-info --no-discard-stderr --section=1
        --include=${KESTRIN_LINUX_DIR}/${program}.h2m --output=${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program} ${KESTRIN_LINUX_DIR}/${program}.h2m
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(manpages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: no manual pages (install the Debian package help2man)")
endif()

# The package's Depends: the libraries as dpkg-shlibdeps finds them, and the
# programs Kestrin runs, from the lines of packages.txt marked "runtime".
file(STRINGS ${CMAKE_SOURCE_DIR}/packages.txt package_lines REGEX "#.*runtime")
set(runtime_packages)
foreach(line IN LISTS package_lines)
  string(REGEX REPLACE "[ \t]*#.*" "" package "${line}")
  string(STRIP "${package}" package)
  if(package)
    list(APPEND runtime_packages ${package})
  endif()
endforeach()
list(JOIN runtime_packages ", " runtime_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VENDOR "The Kestrin developers")
set(CPACK_PACKAGE_CONTACT "The Kestrin developers <kestrin@kestrin.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Video CD and Super Video CD maker")
set(CPACK_PACKAGE_DESCRIPTION "Kestrin turns movie files into Video CDs (MPEG-1) and Super Video CDs (MPEG-2), \
with menus for the player's remote, and burns them. kestrin-batch does the same from scripts.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kestrin.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${runtime_depends}")
include(CPack)
