# Packs everything the running application reads into the executable with Qt's resource
# system:
#   :/assets/...     every file under assets/, addressed by its asset path
#   :/fonts/...      the NotoSans family and the Material Icons font, found through the
#                    cache variables below (Debian's font packages' paths by default)
#   :/licenses/...   the application's own copyright file, then those of the components
#                    it ships or links, taken at configure time from their copyright files
#                    or, where the system has none, from LICENSES/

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
      message(FATAL_ERROR "Missing ${source}: install Noto Sans (Debian: tools/install-deps.sh) or set TESSERINE_NOTO_DIR")
    endif()
    configure_file("${source}" "${font_dir}/NotoSans-${style}.ttf" COPYONLY)
    list(APPEND font_files "${font_dir}/NotoSans-${style}.ttf")
  endforeach()
  if(NOT EXISTS "${TESSERINE_MATERIAL_ICONS_FONT}")
    message(FATAL_ERROR "Missing ${TESSERINE_MATERIAL_ICONS_FONT}: install the Material Icons font (Debian: tools/install-deps.sh) or set TESSERINE_MATERIAL_ICONS_FONT")
  endif()
  configure_file("${TESSERINE_MATERIAL_ICONS_FONT}" "${font_dir}/MaterialIcons-Regular.ttf" COPYONLY)
  list(APPEND font_files "${font_dir}/MaterialIcons-Regular.ttf")
  # Uncompressed, so that the font database can read them in place (app_fonts.cpp).
  qt_add_resources(${target} "tesserine_fonts"
    PREFIX "/fonts"
    BASE "${font_dir}"
    OPTIONS --no-compress
    FILES ${font_files})

  # Licence texts: one entry per shipped or linked component, in the order the licence
  # page shows them: "name|origin|file". Each text is the component's copyright file where
  # the system has one (a cache variable, Debian's path by default), else the licence
  # texts in LICENSES/ that the component is under.
  set(license_dir "${CMAKE_CURRENT_BINARY_DIR}/licenses")
  file(MAKE_DIRECTORY "${license_dir}")
  # id|name|origin|Debian copyright file|copyright|licences in LICENSES/ (comma-separated)
  set(components
    "qtbase|Qt 6 Base (Core, Gui)|library, linked|libqt6core6|The Qt Company Ltd.|LGPL-3.0,GPL-3.0"
    "qtdeclarative|Qt 6 Declarative (Qml, Quick, Quick Controls)|library, linked|libqt6qml6|The Qt Company Ltd.|LGPL-3.0,GPL-3.0"
    "cmark-gfm|cmark-gfm|library, linked|libcmark-gfm0.29.0.gfm.6|2014 John MacFarlane, GitHub, Inc.|BSD-2-Clause"
    "giflib|giflib|library, linked|libgif7|1997 Eric S. Raymond|MIT"
    "noto-sans|Noto Sans|font, carried in the executable|fonts-noto-core|2012-2020 Google Inc.|OFL-1.1"
    "noto-sans-cjk|Noto Sans CJK|font, found on the system|fonts-noto-cjk|2014-2021 Adobe (http://www.adobe.com/)|OFL-1.1"
    "material-icons|Material Icons|font, carried in the executable|fonts-material-design-icons-iconfont|2014-2020 Material Design Authors|Apache-2.0")
  # The application's own licences come first (cmake/copyright_file.cmake).
  configure_file("${TESSERINE_COPYRIGHT_FILE}" "${license_dir}/tesserine.txt" COPYONLY)
  set(index "Tesserine|this application|tesserine.txt\n")
  set(license_files "${license_dir}/tesserine.txt")
  foreach(component IN LISTS components)
    string(REPLACE "|" ";" parts "${component}")
    list(GET parts 0 id)
    list(GET parts 1 name)
    list(GET parts 2 origin)
    list(GET parts 3 debian_package)
    list(GET parts 4 holders)
    list(GET parts 5 fallback_licenses)
    string(TOUPPER "${id}" variable)
    string(REPLACE "-" "_" variable "TESSERINE_COPYRIGHT_${variable}")
    set(${variable} "/usr/share/doc/${debian_package}/copyright" CACHE FILEPATH
        "Copyright file of ${name}; LICENSES/ is used when it does not exist")
    set(output "${license_dir}/${id}.txt")
    if(EXISTS "${${variable}}")
      configure_file("${${variable}}" "${output}" COPYONLY)
    else()
      message(STATUS "${name}: no ${${variable}}; taking its licence from LICENSES/")
      string(REPLACE "," ";" fallback_licenses "${fallback_licenses}")
      set(text "${name}\nCopyright: ${holders}\n")
      foreach(license IN LISTS fallback_licenses)
        file(READ "${PROJECT_SOURCE_DIR}/LICENSES/${license}.txt" license_text)
        # The MIT text in LICENSES/ is the application's own, with its holders' line.
        string(REGEX REPLACE "Copyright \\(c\\)[^\n]*\n" "" license_text "${license_text}")
        string(APPEND text "\nLicense: ${license}\n\n${license_text}")
      endforeach()
      file(WRITE "${output}" "${text}")
    endif()
    list(APPEND license_files "${output}")
    string(APPEND index "${name}|${origin}|${id}.txt\n")
  endforeach()
  file(WRITE "${license_dir}/index.txt" "${index}")
  list(APPEND license_files "${license_dir}/index.txt")
  qt_add_resources(${target} "tesserine_licenses"
    PREFIX "/licenses"
    BASE "${license_dir}"
    FILES ${license_files})
endfunction()
