# SPDX-License-Identifier: MIT
# The Qt 6 Widgets application: tarnek_gui holds every Qt file, shared by the tarnek
# executable, the GUI tests and the repaint benchmark.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets PrintSupport)

add_library(tarnek_gui STATIC
  # platform: what the program needs of a window framework
  ui/platform/CommandButtonAccessible.cpp ui/platform/CommandButtonAccessible.h
  ui/platform/Commands.cpp ui/platform/Commands.h
  ui/platform/DialogTemplate.cpp ui/platform/DialogTemplate.h
  ui/platform/ItemAccessible.h
  ui/platform/Fonts.cpp ui/platform/Fonts.h
  ui/platform/MessageBox.cpp ui/platform/MessageBox.h
  ui/platform/ModalRunner.cpp ui/platform/ModalRunner.h
  ui/platform/ScriptedUser.cpp ui/platform/ScriptedUser.h
  ui/platform/WindowPlacement.cpp ui/platform/WindowPlacement.h
  ui/platform/Translation.cpp ui/platform/Translation.h
  ui/platform/WindowTimer.cpp ui/platform/WindowTimer.h
  ui/platform/Zoom.cpp ui/platform/Zoom.h
  # resources
  ui/resources/CommandIds.h
  ui/resources/DebugTemplates.cpp ui/resources/DebugTemplates.h
  ui/resources/DialogTemplates.cpp ui/resources/DialogTemplates.h
  ui/resources/PadTemplate.cpp ui/resources/TemplateParts.h
  ui/resources/Menus.cpp ui/resources/Menus.h
  ui/resources/StringTable.cpp ui/resources/StringTable.h
  ui/resources/ToolbarImages.cpp ui/resources/ToolbarImages.h
  # assembly: the import, export and copy commands
  ui/assembly/AssemblyCommands.cpp ui/assembly/AssemblyCommands.h
  # debugwin
  ui/debugwin/DebugDialogs.cpp ui/debugwin/DebugDialogs.h
  ui/debugwin/DebugWindows.cpp ui/debugwin/DebugWindows.h
  ui/debugwin/WatchWindow.cpp ui/debugwin/WatchWindow.h
  ui/debugwin/WatchpointsDialog.cpp ui/debugwin/WatchpointsDialog.h
  ui/debugwin/ProfileViews.cpp ui/debugwin/ProfileViews.h
  # entry
  ui/entry/MnemonicPadDlg.cpp ui/entry/MnemonicPadDlg.h
  # execution: the Build commands, the run display and their dialogs
  ui/execution/CurrentLineMarker.cpp ui/execution/CurrentLineMarker.h
  ui/execution/ExecutionCommands.cpp ui/execution/ExecutionCommands.h
  ui/execution/ConditionDialog.cpp ui/execution/ConditionDialog.h
  ui/execution/ExecutionDialogs.cpp ui/execution/ExecutionDialogs.h
  # listing
  ui/listing/EditingDialogs.cpp ui/listing/EditingDialogs.h
  ui/listing/LineComments.cpp ui/listing/LineComments.h
  ui/listing/ListingEditing.cpp ui/listing/ListingEditing.h
  ui/listing/ListingAccessible.cpp ui/listing/ListingAccessible.h
  ui/listing/ListingPainter.cpp ui/listing/ListingPainter.h
  ui/listing/ListingPrint.cpp ui/listing/ListingPrint.h
  ui/listing/ListingSurface.h
  ui/listing/SimulatorView.cpp ui/listing/SimulatorView.h
  # bench
  ui/bench/BenchForm.cpp ui/bench/BenchForm.h
  ui/bench/BoardWidgets.cpp ui/bench/BoardWidgets.h
  ui/bench/LabBenchWindow.cpp ui/bench/LabBenchWindow.h
  # trainer
  ui/trainer/MachineOptionsCommands.cpp ui/trainer/MachineOptionsCommands.h
  ui/execution/RunPromptsCommands.cpp ui/execution/RunPromptsCommands.h
  ui/trainer/TrainerWindow.cpp ui/trainer/TrainerWindow.h
  # timing: the Timing Diagram window, its painting, export and printing
  ui/timing/TimingExport.cpp ui/timing/TimingExport.h
  ui/timing/TimingHelp.cpp ui/timing/TimingHelp.h
  ui/timing/TimingPainter.cpp ui/timing/TimingPainter.h
  ui/timing/TimingWindow.cpp ui/timing/TimingWindow.h
  # kit
  ui/kit/KitKeyboard.cpp ui/kit/KitKeyboard.h
  ui/kit/KitWindow.cpp ui/kit/KitWindow.h
  # shell
  ui/shell/AboutDlg.cpp ui/shell/AboutDlg.h
  ui/shell/ChildFrame.cpp ui/shell/ChildFrame.h
  ui/shell/ChildTopBarView.cpp ui/shell/ChildTopBarView.h
  ui/shell/HeaderAccessible.cpp ui/shell/HeaderAccessible.h
  ui/shell/HelpWindow.cpp ui/shell/HelpWindow.h
  ui/shell/LanguageCommands.cpp ui/shell/LanguageCommands.h
  ui/shell/MainFrame.cpp ui/shell/MainFrame.h
  ui/shell/PadOrDebugWindows.cpp ui/shell/PadOrDebugWindows.h
  ui/shell/SimulatorApp.cpp ui/shell/SimulatorApp.h
  ui/shell/ZoomCommands.cpp ui/shell/ZoomCommands.h
)
set_target_properties(tarnek_gui PROPERTIES AUTOMOC ON)
target_link_libraries(tarnek_gui PUBLIC tarnek_core Qt6::Widgets Qt6::PrintSupport)
tarnek_warnings(tarnek_gui)

add_executable(tarnek ui/shell/main.cpp)
target_link_libraries(tarnek PRIVATE tarnek_gui)
tarnek_warnings(tarnek)

# Translations: the .ts files in translations/ are the translators' sources, kept in the
# repository; lrelease turns them into .qm files that are embedded in the program under
# :/i18n, so the install tree and the .deb carry them without a data folder to find at run
# time. `cmake --build build --target update_translations` runs lupdate over tarnek_gui's
# sources (where every marked text lives). tarnek-run links none of this: it stays English.
find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)
set(TARNEK_LANGUAGES hi es pt_BR fr ta te bn zh_CN ar)
set(TARNEK_TS_FILES)
foreach(lang IN LISTS TARNEK_LANGUAGES)
  list(APPEND TARNEK_TS_FILES ${PROJECT_SOURCE_DIR}/translations/tarnek_${lang}.ts)
endforeach()
qt_add_lupdate(tarnek_gui TS_FILES ${TARNEK_TS_FILES} OPTIONS -no-obsolete -locations none)
qt_add_lrelease(tarnek TS_FILES ${TARNEK_TS_FILES} QM_FILES_OUTPUT_VARIABLE TARNEK_QM_FILES)
qt_add_resources(tarnek tarnek_translations PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR} FILES ${TARNEK_QM_FILES})
