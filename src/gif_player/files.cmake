# GIF player: frame controller, frame loader and image, GIF card.
# Nothing here includes the other two subsystems.
set(GIF_PLAYER_SOURCES
)
set(GIF_PLAYER_QML_FILES
)
