# Application shell: start-up, asset bundle, catalogue, home page, scroll frame.
set(APP_SOURCES
  app/app_log.h app/app_log.cpp
  app/application_info.h app/application_info.cpp
  app/application_icon.h app/application_icon.cpp
  app/no_disk_caches.h app/no_disk_caches.cpp
  app/command_line.h app/command_line.cpp
  app/start_tutorial.h app/start_tutorial.cpp
  app/window_title.h app/window_title.cpp
  app/window_geometry.h app/window_geometry.cpp
  app/ui_heartbeat.h app/ui_heartbeat.cpp
  app/heap_trim.h app/heap_trim.cpp
  app/pending_result.h app/pending_result.cpp
  app/asset_bundle.h app/asset_bundle.cpp
  app/tutorial_info.h app/tutorial_info.cpp
  app/navigation_stack.h app/navigation_stack.cpp
  app/scroll_with_mouse_wheel.h app/scroll_with_mouse_wheel.cpp
  app/tutorial_catalogue.h app/tutorial_catalogue.cpp
  app/my_app_state.h app/my_app_state.cpp
  app/tutorial_list_model.h app/tutorial_list_model.cpp
  app/home_grid.h app/home_grid.cpp
  app/copyright_file.h app/copyright_file.cpp
  app/license_list.h app/license_list.cpp
  app/qml_model_types.h
  app/asset_image_provider.h app/asset_image_provider.cpp
)
set(APP_QML_FILES
  app/Main.qml
  app/PendingView.qml
  app/IconToolButton.qml
  app/MyApp.qml
  app/TappableTutorialInfoItem.qml
  app/TutorialInfoContent.qml
  app/AboutInfo.qml
  app/AboutHeading.qml
  app/AboutDialog.qml
  app/AboutOverlays.qml
  app/ShortcutsDialog.qml
  app/LicensePage.qml
  app/ScrollFrame.qml
  app/ScrollThumbBar.qml
)
set_source_files_properties(app/AboutInfo.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
