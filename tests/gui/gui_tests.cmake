# GUI tests: the real widgets under the offscreen platform, the scripted user answering the
# dialogs. Each tests/gui/*_test.cpp joins one GoogleTest binary with a QApplication main.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
file(GLOB GUI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(tarnek_gui_tests ${GUI_TEST_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp)
target_link_libraries(tarnek_gui_tests PRIVATE tarnek_gui Qt6::Test GTest::gtest GTest::gmock)
tarnek_warnings(tarnek_gui_tests)
# The main sets the offscreen platform itself, so listing the tests needs no display either.
gtest_discover_tests(tarnek_gui_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
