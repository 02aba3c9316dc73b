# The layout of the small trees the check is tried on: a module below another, a game and a host,
# with include paths as the build's are made and links in order.
set(ENGINE_TARGETS engine_low engine_high)
set(GAME_TARGETS verdalo_game)
set(HOST_TARGETS verdalo_desktop)
set(INCLUDES_low ${ROOT})
set(INCLUDES_high ${ROOT})
set(INCLUDES_GAME ${ROOT} ${ROOT}/Classes)
set(INCLUDES_HOST ${ROOT} ${ROOT}/host/desktop ${ROOT}/Classes)
set(LINKS_engine_high engine_low)
set(LINKS_verdalo_game engine_high)
set(LINKS_verdalo_desktop engine_low verdalo_game)
