# AddressSanitizer + UndefinedBehaviorSanitizer over every target, and libFuzzer's coverage
# instrumentation for the fuzz targets. Both apply to the whole build, so one build directory
# runs the test suite under the sanitizers and builds the fuzz targets from the same objects.
option(TESSERINE_SANITIZE
       "Build everything with AddressSanitizer + UndefinedBehaviorSanitizer (clang or gcc)" OFF)
option(TESSERINE_BUILD_FUZZERS "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

if(TESSERINE_SANITIZE)
  # Undefined behaviour halts the run like a memory error does, instead of printing and going on.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(TESSERINE_SANITIZER_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tools/sanitizers")
  # The environment every sanitized program runs in (tests, fuzz targets, scripts): the
  # suppressions name third-party libraries only.
  set(TESSERINE_SANITIZER_ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1"
      "LSAN_OPTIONS=suppressions=${TESSERINE_SANITIZER_SUPPRESSIONS}/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${TESSERINE_SANITIZER_SUPPRESSIONS}/ubsan.supp")
  # The same environment for the scripts that run the build's programs (tools/run-fuzzers.sh).
  list(TRANSFORM TESSERINE_SANITIZER_ENVIRONMENT PREPEND "export " OUTPUT_VARIABLE exports)
  list(JOIN exports "\n" exports)
  file(WRITE "${PROJECT_BINARY_DIR}/sanitizer-environment.sh" "${exports}\n")
endif()

if(TESSERINE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TESSERINE_BUILD_FUZZERS needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Coverage feedback from the project's libraries; only the fuzz targets link libFuzzer's
  # main (-fsanitize=fuzzer), the test executables keep their own.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
