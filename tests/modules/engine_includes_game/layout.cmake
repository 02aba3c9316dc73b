include(${CMAKE_CURRENT_LIST_DIR}/../fixture_layout.cmake)
