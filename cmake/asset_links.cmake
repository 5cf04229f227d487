# Refuses symbolic links under the assets that lead out of the asset tree. The packer follows
# links and would put whatever they name into the executable, files of the machine that
# built it among them; a link that names nothing cannot be packed at all.
#
# Included, it defines tesserine_check_asset_links(root). Run as a script it checks one tree:
#   cmake -DASSET_ROOT=path/to/assets -P cmake/asset_links.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  # The project's policies: a link to a folder is listed, not followed.
  cmake_policy(VERSION 3.25)
endif()

function(tesserine_check_asset_links root)
  file(REAL_PATH "${root}" real_root)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
  set(refused "")
  foreach(entry IN LISTS entries)
    if(NOT IS_SYMLINK "${entry}")
      continue()
    endif()
    file(RELATIVE_PATH shown "${root}" "${entry}")
    file(READ_SYMLINK "${entry}" target)
    file(REAL_PATH "${entry}" real_target)
    string(FIND "${real_target}/" "${real_root}/" inside)
    if(NOT EXISTS "${real_target}")
      string(APPEND refused "\n  ${shown} -> ${target} (names nothing)")
    elseif(NOT inside EQUAL 0)
      string(APPEND refused "\n  ${shown} -> ${target} (outside the assets: ${real_target})")
    endif()
  endforeach()
  if(refused)
    message(FATAL_ERROR "Links under ${root} that cannot be packed:${refused}\n"
                        "Copy what they name into the tree instead.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED ASSET_ROOT)
    message(FATAL_ERROR "Usage: cmake -DASSET_ROOT=DIR -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  tesserine_check_asset_links("${ASSET_ROOT}")
endif()
