include(${CMAKE_CURRENT_LIST_DIR}/../fixture_layout.cmake)
# Links up: the check must name both edges.
set(LINKS_engine_low engine_high)
set(LINKS_verdalo_game engine_high verdalo_desktop)
