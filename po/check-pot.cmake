# Fails when po/verdalo.pot is not what the sources give (`make pot` writes it again):
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DVERSION=... -P po/check-pot.cmake
# The extraction's date is left out of the comparison.
set(fresh ${WORK_DIR}/verdalo.pot)
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DOUTPUT=${fresh} -DVERSION=${VERSION}
  -P ${SOURCE_DIR}/po/extract.cmake COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${fresh} extracted REGEX "^[^\"]|^\"[^P]|^\"P[^O]")
file(STRINGS ${SOURCE_DIR}/po/verdalo.pot checked_in REGEX "^[^\"]|^\"[^P]|^\"P[^O]")
if(NOT extracted STREQUAL checked_in)
  message(FATAL_ERROR "po/verdalo.pot is stale: the sources' texts changed; run `make pot` and update the "
    "translations (msgmerge --update po/<code>.po po/verdalo.pot)")
endif()
message(STATUS "po/verdalo.pot holds every text of the sources")
