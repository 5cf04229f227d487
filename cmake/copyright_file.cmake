# The project's own copyright file, in Debian's machine-readable format: installed as the
# package's /usr/share/doc/tesserine/copyright and shown first on the licence page. The
# licence texts come from LICENSES/, so that they exist once.

# A licence file as the body of a "License:" paragraph: every line indented by one space,
# an empty line written as " ." (an empty line would end the paragraph).
function(tesserine_copyright_body file out_var)
  file(READ "${file}" text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  # Twice, because the matches of one pass cannot overlap: "\n\n\n" needs both.
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out_var} " ${text}" PARENT_SCOPE)
endfunction()

# Writes the copyright file into the build tree and sets TESSERINE_COPYRIGHT_FILE to it.
function(tesserine_write_copyright)
  set(licenses "${PROJECT_SOURCE_DIR}/LICENSES")
  tesserine_copyright_body("${licenses}/MIT.txt" TESSERINE_MIT_TEXT)
  tesserine_copyright_body("${licenses}/CC-BY-SA-4.0.txt" TESSERINE_CC_BY_SA_TEXT)
  tesserine_copyright_body("${licenses}/OFL-1.1.txt" TESSERINE_OFL_TEXT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${licenses}/MIT.txt" "${licenses}/CC-BY-SA-4.0.txt" "${licenses}/OFL-1.1.txt")
  set(output "${PROJECT_BINARY_DIR}/packaging/copyright")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/copyright.in" "${output}" @ONLY)
  set(TESSERINE_COPYRIGHT_FILE "${output}" PARENT_SCOPE)
endfunction()
