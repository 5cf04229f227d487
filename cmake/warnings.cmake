# Strict compiler warnings on the project's own sources; CI turns them into errors with
# -DTESSERINE_WARNINGS_AS_ERRORS=ON. Sources that Qt generates into a target (the QML
# cache's ahead-of-time compiled bindings, type registrations, resources) are left out:
# they are not ours to fix, and the QML compiler's code shadows its own parameters.
set(TESSERINE_WARNING_OPTIONS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(TESSERINE_WARNINGS_AS_ERRORS)
  list(APPEND TESSERINE_WARNING_OPTIONS -Werror)
endif()

# tesserine_strict_warnings(target): call in the directory that creates `target`.
function(tesserine_strict_warnings target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    string(FIND "${path}" "${PROJECT_BINARY_DIR}/" generated)
    if(generated EQUAL 0)
      continue()
    endif()
    set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS ${TESSERINE_WARNING_OPTIONS})
  endforeach()
endfunction()
