# GUI tests: the real widgets under the offscreen platform, with a scripted user answering
# every dialog. One binary; the start-up cases run again on each screen size.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Test)

file(GLOB GUI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(tarnek_gui_tests ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp ${GUI_TEST_SOURCES})
target_link_libraries(tarnek_gui_tests PRIVATE tarnek_gui Qt6::Test GTest::gtest GTest::gmock)
tarnek_warnings(tarnek_gui_tests)

set(TARNEK_GUI_SCREEN_DIR ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME gui.all COMMAND tarnek_gui_tests)
set_tests_properties(gui.all PROPERTIES TIMEOUT 120 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-1024x768.json")
foreach(size 800x600 1024x768 1280x1024 1280x720 1152x720 1024x600)
  add_test(NAME gui.startup_${size} COMMAND tarnek_gui_tests --gtest_filter=Startup.*)
  set_tests_properties(gui.startup_${size} PROPERTIES TIMEOUT 60 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-${size}.json")
endforeach()
