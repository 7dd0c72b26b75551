# GUI tests: the real widgets under the offscreen platform, with a scripted user answering
# every dialog. One binary; the start-up cases run again on each screen size.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Test)

file(GLOB GUI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(tarnek_gui_tests ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp ${GUI_TEST_SOURCES})
target_link_libraries(tarnek_gui_tests PRIVATE tarnek_gui Qt6::Test GTest::gtest GTest::gmock)
tarnek_warnings(tarnek_gui_tests)
target_compile_definitions(tarnek_gui_tests PRIVATE TARNEK_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")

set(TARNEK_GUI_SCREEN_DIR ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME gui.all COMMAND tarnek_gui_tests)
set_tests_properties(gui.all PROPERTIES TIMEOUT 120 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-1024x768.json")
foreach(size 800x600 1024x768 1280x1024 1280x720 1152x720 1024x600)
  add_test(NAME gui.startup_${size} COMMAND tarnek_gui_tests --gtest_filter=Startup.*)
  set_tests_properties(gui.startup_${size} PROPERTIES TIMEOUT 60 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-${size}.json")
endforeach()

# The in-process reads of windows other parts of the program provide; ctest shows them as
# skipped until those windows are in the build.
foreach(check Pad:AfterMviThePadOffersTheRegisterKeysOnly Registers:AfterAStepTheRegistersWindowReadsAByItsLabel)
  string(REPLACE ":" ";" parts ${check})
  list(GET parts 0 name)
  list(GET parts 1 test)
  add_test(NAME gui.a11y.${name} COMMAND tarnek_gui_tests --gtest_filter=AccessibilityTest.${test})
  set_tests_properties(gui.a11y.${name} PROPERTIES TIMEOUT 60 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] 1 test"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-1024x768.json")
endforeach()

# The application read through AT-SPI as a screen reader reads it: xcb on a private Xvfb with
# a private session and accessibility bus (offscreen does not join the bus). A run reports
# SKIPPED where the bus or its tools are missing, or where the window it reads (the pad, the
# Registers window) is not part of this build yet. One X server at a time: xvfb-run -a picks
# its display number without a lock.
set(TARNEK_ATSPI_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/atspi/screen_reader_session.py)
foreach(run listing:1024x768 listing:800x600 pad:1024x768 pad:800x600 registers:1024x768 stepback:1024x768)
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 scenario)
  list(GET parts 1 size)
  set(example mvi_hlt.sim)
  if(scenario STREQUAL "stepback")
    set(example sum_array.sim)
  endif()
  add_test(NAME gui.atspi.${scenario}_${size}
           COMMAND ${Python3_EXECUTABLE} ${TARNEK_ATSPI_SCRIPT} --app $<TARGET_FILE:tarnek>
                   --example ${PROJECT_SOURCE_DIR}/examples/${example} --scenario ${scenario} --screen ${size})
  set_tests_properties(gui.atspi.${scenario}_${size} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180
                       RESOURCE_LOCK xvfb)
endforeach()
