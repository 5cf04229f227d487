# Application shell: start-up, log service, asset bundle, catalogue, home page, scroll frame.
set(APP_SOURCES
  app/logservice.h app/logservice.cpp
  app/pending_result.h app/pending_result.cpp
  app/asset_bundle.h app/asset_bundle.cpp
  app/tutorial_info.h app/tutorial_info.cpp
  app/navigation_stack.h app/navigation_stack.cpp
  app/scroll_with_mouse_wheel.h app/scroll_with_mouse_wheel.cpp
)
set(APP_QML_FILES
  app/Main.qml
  app/PendingView.qml
  app/LoadingPlaceholder.qml
  app/ScrollFrame.qml
  app/ScrollThumbBar.qml
)
