# Tutorial reading: tutorial page, drawer, Markdown view, link handling.
set(READING_SOURCES
)
set(READING_QML_FILES
)
