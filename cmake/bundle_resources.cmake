# Packs everything the running application reads into the executable with Qt's resource
# system:
#   :/assets/...     every file under assets/, addressed by its asset path
#   :/fonts/...      the NotoSans family and the Material Icons font, taken from the
#                    Debian font packages that tools/install-deps.sh installs
#   :/licenses/...   the application's own copyright file, then those of the components
#                    it ships or links, taken from the installed Debian packages at
#                    configure time

set(TESSERINE_NOTO_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "Folder of NotoSans-*.ttf")
set(TESSERINE_MATERIAL_ICONS_FONT
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    CACHE FILEPATH "Material Icons font file")

include(${CMAKE_CURRENT_LIST_DIR}/asset_links.cmake)

function(tesserine_bundle_resources target)
  tesserine_check_asset_links("${PROJECT_SOURCE_DIR}/assets")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS
       RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/assets/*")
  set(asset_paths "")
  foreach(asset IN LISTS asset_files)
    list(APPEND asset_paths "${PROJECT_SOURCE_DIR}/${asset}")
    set_source_files_properties("${PROJECT_SOURCE_DIR}/${asset}"
                                PROPERTIES QT_RESOURCE_ALIAS "${asset}")
  endforeach()
  qt_add_resources(${target} "tesserine_assets"
    PREFIX "/"
    BIG_RESOURCES
    FILES ${asset_paths})

  # Fonts are copied into the build tree so that the resource names do not depend on
  # where the system keeps them.
  set(font_dir "${CMAKE_CURRENT_BINARY_DIR}/fonts")
  file(MAKE_DIRECTORY "${font_dir}")
  set(font_files "")
  foreach(style Regular Bold Italic BoldItalic)
    set(source "${TESSERINE_NOTO_DIR}/NotoSans-${style}.ttf")
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "Missing ${source}; run tools/install-deps.sh")
    endif()
    configure_file("${source}" "${font_dir}/NotoSans-${style}.ttf" COPYONLY)
    list(APPEND font_files "${font_dir}/NotoSans-${style}.ttf")
  endforeach()
  if(NOT EXISTS "${TESSERINE_MATERIAL_ICONS_FONT}")
    message(FATAL_ERROR "Missing ${TESSERINE_MATERIAL_ICONS_FONT}; run tools/install-deps.sh")
  endif()
  configure_file("${TESSERINE_MATERIAL_ICONS_FONT}" "${font_dir}/MaterialIcons-Regular.ttf" COPYONLY)
  list(APPEND font_files "${font_dir}/MaterialIcons-Regular.ttf")
  qt_add_resources(${target} "tesserine_fonts"
    PREFIX "/fonts"
    BASE "${font_dir}"
    FILES ${font_files})

  # Licence texts: one entry per shipped or linked component. The index lists the
  # components in the order the licence page shows them: "name|package|file".
  set(license_dir "${CMAKE_CURRENT_BINARY_DIR}/licenses")
  file(MAKE_DIRECTORY "${license_dir}")
  set(components
    "Qt 6 Base (Core, Gui)|libqt6core6"
    "Qt 6 Declarative (Qml, Quick, Quick Controls)|libqt6qml6"
    "cmark-gfm|libcmark-gfm0.29.0.gfm.6"
    "giflib|libgif7"
    "Noto Sans|fonts-noto-core"
    "Noto Sans CJK|fonts-noto-cjk"
    "Material Icons|fonts-material-design-icons-iconfont")
  # The application's own licences come first (cmake/debian_copyright.cmake).
  configure_file("${TESSERINE_COPYRIGHT_FILE}" "${license_dir}/tesserine.txt" COPYONLY)
  set(index "Tesserine|tesserine|tesserine.txt\n")
  set(license_files "${license_dir}/tesserine.txt")
  foreach(component IN LISTS components)
    string(REPLACE "|" ";" parts "${component}")
    list(GET parts 0 name)
    list(GET parts 1 package)
    set(source "/usr/share/doc/${package}/copyright")
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "Missing ${source}; run tools/install-deps.sh")
    endif()
    configure_file("${source}" "${license_dir}/${package}.txt" COPYONLY)
    list(APPEND license_files "${license_dir}/${package}.txt")
    string(APPEND index "${name}|${package}|${package}.txt\n")
  endforeach()
  file(WRITE "${license_dir}/index.txt" "${index}")
  list(APPEND license_files "${license_dir}/index.txt")
  qt_add_resources(${target} "tesserine_licenses"
    PREFIX "/licenses"
    BASE "${license_dir}"
    FILES ${license_files})
endfunction()
