# Extracts every text a person reads or hears into a gettext template:
#   cmake -DSOURCE_DIR=... -DOUTPUT=po/verdalo.pot -DVERSION=... -P po/extract.cmake
# from the game, the engine, the desktop host and the asset generator (the help film's words and
# the praise), then the menu entry and the AppStream metainfo. File names without line numbers,
# so that the template changes only when a text or its comment does.
foreach(variable SOURCE_DIR OUTPUT VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "extract.cmake needs -D${variable}=...")
  endif()
endforeach()
find_program(XGETTEXT xgettext REQUIRED)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/Classes/*.cpp ${SOURCE_DIR}/Classes/*.h
  ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/engine/*.h
  ${SOURCE_DIR}/host/desktop/*.cpp ${SOURCE_DIR}/host/desktop/*.h
  ${SOURCE_DIR}/tools/assetgen/*.cpp ${SOURCE_DIR}/tools/assetgen/*.h)
list(SORT sources)
set(common --from-code=UTF-8 --add-location=file --sort-by-file --package-name=Verdalo
  --package-version=${VERSION} --msgid-bugs-address=games@verdalo.org --copyright-holder=
  -o ${OUTPUT})
execute_process(
  COMMAND ${XGETTEXT} ${common} --language=C++ --add-comments=TRANSLATORS:
    --keyword=tr --keyword=trc:1c,2 --keyword=trcIn:2c,3 --keyword=trn:1,2 --keyword=N_ --keyword=NC_:1c,2
    ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${XGETTEXT} ${common} --join-existing
    packaging/org.verdalo.Verdalo.desktop packaging/org.verdalo.Verdalo.metainfo.xml
  WORKING_DIRECTORY ${SOURCE_DIR}
  COMMAND_ERROR_IS_FATAL ANY)
