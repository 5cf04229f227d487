# GIF player: frame controller, frame loader and image, GIF card.
# Nothing here includes the other two subsystems.
set(GIF_PLAYER_SOURCES
  gif_player/frame_scheduler.h gif_player/frame_scheduler.cpp
  gif_player/virtual_scheduler.h gif_player/virtual_scheduler.cpp
  gif_player/standard_output.h gif_player/standard_output.cpp
  gif_player/gif_controller.h gif_player/gif_controller.cpp
  gif_player/gif_card_state.h gif_player/gif_card_state.cpp
  gif_player/gif_decoder.h gif_player/gif_decoder.cpp
  gif_player/gif_cache.h gif_player/gif_cache.cpp
  gif_player/fetch_gif.h gif_player/fetch_gif.cpp
  gif_player/gif_image.h gif_player/gif_image.cpp
  gif_player/centred_wrap.h gif_player/centred_wrap.cpp
  gif_player/gif_icon.h gif_player/gif_icon.cpp
  gif_player/gif_log.h gif_player/gif_log.cpp
)
set(GIF_PLAYER_QML_FILES
  gif_player/GifCard.qml
  gif_player/GifControlButton.qml
  gif_player/FrameRangeSlider.qml
  gif_player/GifTextBox.qml
)
