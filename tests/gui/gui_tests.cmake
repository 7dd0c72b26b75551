# SPDX-License-Identifier: MIT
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
# NAME@R is a screen of logical size NAME drawn at R device pixels per pixel.
foreach(size 640x480 800x600 1024x600 1024x768 1280x720 1366x768 1280x1024 1280x720@1.5 1280x720@2)
  add_test(NAME gui.startup_${size} COMMAND tarnek_gui_tests --gtest_filter=Startup.*:ScreensTest.*)
  set_tests_properties(gui.startup_${size} PROPERTIES TIMEOUT 60 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-${size}.json")
endforeach()
# A 2560x1440 screen at 200 %: Qt's own scaling makes it a logical 1280x720.
add_test(NAME gui.startup_2560x1440_scale2 COMMAND tarnek_gui_tests --gtest_filter=Startup.*:ScreensTest.*)
set_tests_properties(gui.startup_2560x1440_scale2 PROPERTIES TIMEOUT 60 ENVIRONMENT
  "QT_SCALE_FACTOR=2;QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-2560x1440.json")

# The trainer kit on the smallest screen it runs on and on a scaled one (2560x1440 at Qt's
# 200 %, a logical 1280x720).
add_test(NAME gui.kit_fit_800x600 COMMAND tarnek_gui_tests --gtest_filter=KitWindowTest.TheKitFits*)
set_tests_properties(gui.kit_fit_800x600 PROPERTIES TIMEOUT 60 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-800x600.json")
add_test(NAME gui.kit_fit_2560x1440_scale2 COMMAND tarnek_gui_tests --gtest_filter=KitWindowTest.TheKitFits*)
set_tests_properties(gui.kit_fit_2560x1440_scale2 PROPERTIES TIMEOUT 60 ENVIRONMENT
  "QT_SCALE_FACTOR=2;QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-2560x1440.json")

# The suite in a shuffled order: every test starts from the state the fixtures promise,
# whatever ran before it. Seeds 2 and 3 once caught a run's refresh-once flags surviving a
# reset; a new seed each run looks for the next such leak.
foreach(seed 2 3 0)
  add_test(NAME gui.shuffled_${seed} COMMAND tarnek_gui_tests --gtest_shuffle --gtest_random_seed=${seed})
  set_tests_properties(gui.shuffled_${seed} PROPERTIES TIMEOUT 180 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${TARNEK_GUI_SCREEN_DIR}/offscreen-1024x768.json")
endforeach()

# The application read through AT-SPI as a screen reader reads it: xcb on a private Xvfb with
# a private session and accessibility bus (offscreen does not join the bus). A run reports
# SKIPPED where Xvfb, the bus or its tools are missing; it fails where a window it reads (the
# pad, the Registers window) does not appear. Each run's X server picks a free display
# number itself, so runs go side by side with each other and with other X servers.
set(TARNEK_ATSPI_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/atspi/screen_reader_session.py)
foreach(run listing:1024x768 listing:800x600 pad:1024x768 pad:800x600 registers:1024x768 stepback:1024x768
            timing:1024x768)
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 scenario)
  list(GET parts 1 size)
  set(example mvi_hlt.sim)
  if(scenario STREQUAL "stepback" OR scenario STREQUAL "timing")
    set(example sum_array.sim)
  endif()
  add_test(NAME gui.atspi.${scenario}_${size}
           COMMAND ${Python3_EXECUTABLE} ${TARNEK_ATSPI_SCRIPT} --app $<TARGET_FILE:tarnek>
                   --example ${PROJECT_SOURCE_DIR}/examples/${example} --scenario ${scenario} --screen ${size})
  set_tests_properties(gui.atspi.${scenario}_${size} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endforeach()
# The trainer read through the bus, driving the interrupt counter example.
add_test(NAME gui.atspi.trainer_1024x768
         COMMAND ${Python3_EXECUTABLE} ${TARNEK_ATSPI_SCRIPT} --app $<TARGET_FILE:tarnek>
                 --example ${PROJECT_SOURCE_DIR}/examples/interrupt_counter.sim --scenario trainer --screen 1024x768)
set_tests_properties(gui.atspi.trainer_1024x768 PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK xvfb)
# The lab bench read through the bus: the traffic-light lab with the bench it was used with.
add_test(NAME gui.atspi.bench_1024x768
         COMMAND ${Python3_EXECUTABLE} ${TARNEK_ATSPI_SCRIPT} --app $<TARGET_FILE:tarnek>
                 --example ${PROJECT_SOURCE_DIR}/examples/lab_traffic_light.sim --scenario bench --screen 1024x768)
set_tests_properties(gui.atspi.bench_1024x768 PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK xvfb)
# The trainer kit: a program entered, run, stepped and examined on its keys alone.
add_test(NAME gui.atspi.kit_1024x768
         COMMAND ${Python3_EXECUTABLE} ${TARNEK_ATSPI_SCRIPT} --app $<TARGET_FILE:tarnek>
                 --example ${PROJECT_SOURCE_DIR}/examples/mvi_hlt.sim --scenario kit --screen 1024x768)
set_tests_properties(gui.atspi.kit_1024x768 PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK xvfb)
# The debugger read and driven through the bus: a watchpoint from the Memory Dump's menu, a
# condition from the listing's, a run that stops at both, and the Stack window's calls.
add_test(NAME gui.atspi.debugger_1024x768
         COMMAND ${Python3_EXECUTABLE} ${TARNEK_ATSPI_SCRIPT} --app $<TARGET_FILE:tarnek>
                 --example ${PROJECT_SOURCE_DIR}/examples/subroutine.sim --scenario debugger --screen 1024x768)
set_tests_properties(gui.atspi.debugger_1024x768 PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK xvfb)

# Under a real window manager: openbox on a private Xvfb (skipped where either is missing).
set(TARNEK_WM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/wm/under_openbox.py)
foreach(run 1024x768 800x600 1920x1080:1.5)
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 size)
  set(scale_args)
  set(name ${size})
  list(LENGTH parts n)
  if(n GREATER 1)
    list(GET parts 1 scale)
    set(scale_args --scale ${scale})
    set(name ${size}_scale${scale})
  endif()
  add_test(NAME gui.openbox_${name}
           COMMAND ${Python3_EXECUTABLE} ${TARNEK_WM_SCRIPT} --screen ${size} ${scale_args} --
                   $<TARGET_FILE:tarnek_gui_tests> --gtest_filter=WindowManagerTest.*)
  set_tests_properties(gui.openbox_${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endforeach()
