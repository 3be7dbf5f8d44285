ze6r_bench(bench_detection ${CMAKE_CURRENT_SOURCE_DIR}/bench_detection.cpp)
target_compile_definitions(bench_detection PRIVATE ZE6R_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
