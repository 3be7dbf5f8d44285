ze6r_bench(bench_results ${CMAKE_CURRENT_LIST_DIR}/bench_results.cpp)
# The plot is also painted, as the window paints it.
target_link_libraries(bench_results PRIVATE ze6r_gui)
