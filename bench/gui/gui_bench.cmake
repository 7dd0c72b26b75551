# SPDX-License-Identifier: MIT
# Benchmarks of the Qt windows, run offscreen: each bench/gui/*_bench.cpp is one program.
file(GLOB GUI_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_bench.cpp)
foreach(source ${GUI_BENCH_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(gui_${name} ${source})
  target_link_libraries(gui_${name} PRIVATE tarnek_gui benchmark::benchmark)
  tarnek_warnings(gui_${name})
endforeach()
