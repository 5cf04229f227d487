# Tutorial reading: tutorial page, drawer, Markdown view, link handling.
set(READING_SOURCES
  reading/reading_log.h reading/reading_log.cpp
  reading/markdown_style_sheet.h reading/markdown_style_sheet.cpp
  reading/markdown_picture.h reading/markdown_picture.cpp
  reading/cmark_document.h reading/cmark_document.cpp
  reading/markdown_formats.h reading/markdown_formats.cpp
  reading/cjk_punctuation.h reading/cjk_punctuation.cpp
  reading/markdown_container_stack.h reading/markdown_container_stack.cpp
  reading/markdown_run_script.h reading/markdown_run_script.cpp
  reading/markdown_table_columns.h reading/markdown_table_columns.cpp
  reading/markdown_run_builder.h reading/markdown_run_builder.cpp
  reading/markdown_block_writer.h reading/markdown_block_writer.cpp
  reading/markdown_renderer.h reading/markdown_renderer.cpp
  reading/markdown_natural_width.h reading/markdown_natural_width.cpp
  reading/markdown_build.h reading/markdown_build.cpp
  reading/markdown_disposal.h reading/markdown_disposal.cpp
  reading/markdown_fill_queue.h reading/markdown_fill_queue.cpp
  reading/markdown_with_scrollbar_state.h reading/markdown_with_scrollbar_state.cpp
  reading/link_text.h reading/link_text.cpp
  reading/markdown_links.h reading/markdown_links.cpp
  reading/link_router.h reading/link_router.cpp
  reading/markdown_piece_model.h reading/markdown_piece_model.cpp
  reading/markdown_text_outline.h reading/markdown_text_outline.cpp
  reading/text_zoom.h reading/text_zoom.cpp
  reading/find_text.h reading/find_text.cpp
  reading/lesson_find.h reading/lesson_find.cpp
  reading/find_highlight.h reading/find_highlight.cpp
  reading/course_index.h reading/course_index.cpp
  reading/course_search.h reading/course_search.cpp
  reading/lesson_outline.h reading/lesson_outline.cpp
  reading/reading_anchor.h reading/reading_anchor.cpp
  reading/piece_height_estimate.h reading/piece_height_estimate.cpp
  reading/document_scroll_measure.h reading/document_scroll_measure.cpp
)
set(READING_QML_FILES
  reading/OpenTutorialContentRoute.qml
  reading/TutorialContent.qml
  reading/TutsListDrawer.qml
  reading/MarkdownWithScrollbar.qml
  reading/LinkCopyDialog.qml
  reading/FindBar.qml
  reading/MatchFrame.qml
  reading/CourseSearchDialog.qml
  reading/OutlinePanel.qml
)
