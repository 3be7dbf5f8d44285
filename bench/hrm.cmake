ze6r_bench(bench_hrm ${CMAKE_CURRENT_SOURCE_DIR}/bench_hrm.cpp)
