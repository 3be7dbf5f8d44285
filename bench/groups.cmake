ze6r_bench(bench_groups ${CMAKE_CURRENT_LIST_DIR}/bench_groups.cpp)
