ze6r_bench(bench_peak_table ${CMAKE_CURRENT_SOURCE_DIR}/bench_peak_table.cpp)
