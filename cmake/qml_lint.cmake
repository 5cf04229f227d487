# tesserine_lint_qml_files_alone(target): lints each QML file of the module `target` in a
# qmllint run of its own, as part of all_qmllint. Qt's own lint target runs one qmllint
# over all of a module's files, and Qt 6.4's qmllint reports a failed import only the first
# time any file meets it: when another file of the module uses a type of the file that holds
# the import, that first time is while loading the type, where warnings are not shown, and
# the file's own run then passes. A run per file sees every import first hand, so an import
# of a module beyond the module's import path (a layer above it) fails the lint.
function(tesserine_lint_qml_files_alone target)
  get_target_property(files ${target} QT_QML_LINT_FILES)
  get_target_property(import_paths ${target} QT_QML_IMPORT_PATH)
  get_target_property(output_dir ${target} QT_QML_MODULE_OUTPUT_DIRECTORY)
  get_target_property(target_path ${target} QT_QML_MODULE_TARGET_PATH)
  string(REGEX REPLACE "/${target_path}$" "" own_root "${output_dir}")
  set(args --bare)
  foreach(path IN LISTS import_paths own_root)
    list(APPEND args -I "${path}")
  endforeach()
  list(APPEND args -I "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}")
  # The module's resource files, so that each file is linted at its place in the module.
  set(qrc_files "$<TARGET_PROPERTY:${target},_qt_generated_qrc_files>")
  list(APPEND args
    "$<$<BOOL:${qrc_files}>:--resource$<SEMICOLON>$<JOIN:${qrc_files},$<SEMICOLON>--resource$<SEMICOLON>>>")
  set(commands "")
  foreach(file IN LISTS files)
    list(APPEND commands COMMAND $<TARGET_FILE:Qt6::qmllint> ${args} "${file}")
  endforeach()
  add_custom_target(${target}_qmllint_each ${commands}
    COMMAND_EXPAND_LISTS
    DEPENDS Qt6::qmllint ${files}
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  # After Qt's run, which waits for every module's type information.
  add_dependencies(${target}_qmllint_each ${target}_qmllint)
  add_dependencies(all_qmllint ${target}_qmllint_each)
endfunction()
