# The engine's modules from the bottom up. Each uses only the modules it names here and what
# those use in turn; nothing below may call up. Where a piece would need a module above its own,
# it belongs there (or talks through an interface of its own module).
engine_module(base)
engine_module(platform USES base)
engine_module(hostglue)
# Pictures are saved through the platform's one atomic write.
engine_module(image USES base platform)
# The catalogue of texts (gettext) and the family's language.
engine_module(locale USES base)
engine_module(text USES base)
engine_module(audio USES base)
# Touches and listeners; delivering them along the scene graph is scene's EventDispatcher.
engine_module(input USES base)
# The window and its GL context, programs, textures and the renderer.
engine_module(render USES image platform input LIBRARIES PkgConfig::X11)
# The node tree and what drives it each frame: the director, scheduler, actions' base and manager,
# touch dispatch, render textures.
engine_module(scene USES render text locale input)
# The actions nodes run: moves, fades, sequences, eases.
engine_module(action USES scene)
engine_module(particles USES scene)
engine_module(skeleton USES scene)
engine_module(ui USES scene audio LIBRARIES ${CMAKE_DL_LIBS})
# The video decoder on FFmpeg: loaded by the ui's VideoDecoder the first time a video is opened.
engine_module(video USES ui LOADED LIBRARIES PkgConfig::FFMPEG)
# Start-up, the window's touches and the scripted sessions.
engine_module(app USES scene audio)
