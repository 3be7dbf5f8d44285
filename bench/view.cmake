ze6r_bench(bench_view ${CMAKE_CURRENT_SOURCE_DIR}/bench_view.cpp)
target_link_libraries(bench_view PRIVATE ze6r_gui)
