# The texts' catalogues. po/LINGUAS lists the languages, one code a line; po/<code>.po holds each
# one's translations of po/verdalo.pot. msgfmt checks and compiles them into
# locale/<code>/LC_MESSAGES/verdalo.mo in the build tree, where the game finds them, and they
# install where gettext programs keep theirs (share/locale). The menu entry and the metainfo take
# their translations from the same files. `cmake --build build --target pot` (`make pot`)
# extracts the template again from the sources.
find_program(MSGFMT msgfmt REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/LINGUAS)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS linguas_lines REGEX "^[^#]")
set(VERDALO_LANGUAGES)
foreach(line ${linguas_lines})
  string(REGEX MATCHALL "[^ \t]+" codes "${line}")
  list(APPEND VERDALO_LANGUAGES ${codes})
endforeach()
string(JOIN " " VERDALO_LANGUAGES_TEXT ${VERDALO_LANGUAGES})
set(VERDALO_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(VERDALO_PO_FILES)
set(VERDALO_CATALOGUES)
foreach(code ${VERDALO_LANGUAGES})
  set(po ${CMAKE_SOURCE_DIR}/po/${code}.po)
  set(mo ${VERDALO_LOCALE_DIR}/${code}/LC_MESSAGES/verdalo.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VERDALO_LOCALE_DIR}/${code}/LC_MESSAGES
    COMMAND ${MSGFMT} --check --statistics -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${code} catalogue"
    VERBATIM)
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${code}/LC_MESSAGES)
  list(APPEND VERDALO_PO_FILES ${po})
  list(APPEND VERDALO_CATALOGUES ${mo})
endforeach()
add_custom_target(verdalo_catalogues ALL DEPENDS ${VERDALO_CATALOGUES})
# From the binary's folder to the installed catalogues (../share/locale from bin/ or games/).
file(RELATIVE_PATH VERDALO_LOCALE_FROM_BINARY /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LOCALEDIR})

# The menu entry and the metainfo, each with every language's translations merged in.
set(VERDALO_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/packaging/${VERDALO_APP_ID}.desktop)
set(VERDALO_METAINFO ${CMAKE_BINARY_DIR}/packaging/${VERDALO_APP_ID}.metainfo.xml)
add_custom_command(
  OUTPUT ${VERDALO_DESKTOP_ENTRY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${MSGFMT} --desktop --template=${CMAKE_SOURCE_DIR}/packaging/${VERDALO_APP_ID}.desktop
    -d ${CMAKE_SOURCE_DIR}/po -o ${VERDALO_DESKTOP_ENTRY}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${VERDALO_APP_ID}.desktop ${VERDALO_PO_FILES} ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Translating the menu entry"
  VERBATIM)
add_custom_command(
  OUTPUT ${VERDALO_METAINFO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${MSGFMT} --xml --template=${CMAKE_SOURCE_DIR}/packaging/${VERDALO_APP_ID}.metainfo.xml
    -d ${CMAKE_SOURCE_DIR}/po -o ${VERDALO_METAINFO}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${VERDALO_APP_ID}.metainfo.xml ${VERDALO_PO_FILES}
    ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Translating the metainfo"
  VERBATIM)
add_custom_target(verdalo_desktop_files ALL DEPENDS ${VERDALO_DESKTOP_ENTRY} ${VERDALO_METAINFO})

add_custom_target(pot
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=po/verdalo.pot
    -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/po/extract.cmake
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Extracting po/verdalo.pot from the sources"
  VERBATIM)
