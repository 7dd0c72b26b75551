# The repaint of a full listing, and start-up to the first paint, under offscreen.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
add_executable(listing_repaint_bench ${CMAKE_CURRENT_LIST_DIR}/listing_repaint_bench.cpp)
target_link_libraries(listing_repaint_bench PRIVATE tarnek_gui benchmark::benchmark)
tarnek_warnings(listing_repaint_bench)
