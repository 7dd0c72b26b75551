# The Qt 6 Widgets application: tarnek_gui holds every Qt file, shared by the tarnek
# executable, the GUI tests and the repaint benchmark.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets PrintSupport)

add_library(tarnek_gui STATIC
  # platform: what the program needs of a window framework
  platform/CommandButtonAccessible.cpp platform/CommandButtonAccessible.h
  platform/Commands.cpp platform/Commands.h
  platform/DialogTemplate.cpp platform/DialogTemplate.h
  platform/ItemAccessible.h
  platform/Fonts.cpp platform/Fonts.h
  platform/MessageBox.cpp platform/MessageBox.h
  platform/ModalRunner.cpp platform/ModalRunner.h
  platform/ScriptedUser.cpp platform/ScriptedUser.h
  platform/WindowPlacement.cpp platform/WindowPlacement.h
  platform/WindowTimer.cpp platform/WindowTimer.h
  platform/Zoom.cpp platform/Zoom.h
  # resources
  resources/CommandIds.h
  resources/DebugTemplates.cpp resources/DebugTemplates.h
  resources/DialogTemplates.cpp resources/DialogTemplates.h
  resources/PadTemplate.cpp resources/TemplateParts.h
  resources/Menus.cpp resources/Menus.h
  resources/StringTable.cpp resources/StringTable.h
  resources/ToolbarImages.cpp resources/ToolbarImages.h
  # assembly: the import, export and copy commands
  assembly/AssemblyCommands.cpp assembly/AssemblyCommands.h
  # debugwin
  debugwin/DebugDialogs.cpp debugwin/DebugDialogs.h
  debugwin/DebugWindows.cpp debugwin/DebugWindows.h
  # entry
  entry/MnemonicPadDlg.cpp entry/MnemonicPadDlg.h
  # execution: the Build commands, the run display and their dialogs
  execution/CurrentLineMarker.cpp execution/CurrentLineMarker.h
  execution/ExecutionCommands.cpp execution/ExecutionCommands.h
  execution/ExecutionDialogs.cpp execution/ExecutionDialogs.h
  # listing
  listing/EditingDialogs.cpp listing/EditingDialogs.h
  listing/ListingEditing.cpp listing/ListingEditing.h
  listing/ListingAccessible.cpp listing/ListingAccessible.h
  listing/ListingPainter.cpp listing/ListingPainter.h
  listing/ListingPrint.cpp listing/ListingPrint.h
  listing/ListingSurface.h
  listing/SimulatorView.cpp listing/SimulatorView.h
  # trainer
  trainer/MachineOptionsCommands.cpp trainer/MachineOptionsCommands.h
  trainer/TrainerWindow.cpp trainer/TrainerWindow.h
  # shell
  shell/AboutDlg.cpp shell/AboutDlg.h
  shell/ChildFrame.cpp shell/ChildFrame.h
  shell/ChildTopBarView.cpp shell/ChildTopBarView.h
  shell/HeaderAccessible.cpp shell/HeaderAccessible.h
  shell/HelpWindow.cpp shell/HelpWindow.h
  shell/MainFrame.cpp shell/MainFrame.h
  shell/PadOrDebugWindows.cpp shell/PadOrDebugWindows.h
  shell/SimulatorApp.cpp shell/SimulatorApp.h
  shell/ZoomCommands.cpp shell/ZoomCommands.h
)
set_target_properties(tarnek_gui PROPERTIES AUTOMOC ON)
target_link_libraries(tarnek_gui PUBLIC tarnek_core Qt6::Widgets Qt6::PrintSupport)
tarnek_warnings(tarnek_gui)

add_executable(tarnek shell/main.cpp)
target_link_libraries(tarnek PRIVATE tarnek_gui)
tarnek_warnings(tarnek)
