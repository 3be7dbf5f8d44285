#pragma once
// Showing the processing parameters: the one place that raises Тф to a raw sample period.
namespace ze6r {
struct Program;

// Raises filterTimeMs to nearest(1000 / adcFrequency) when it is smaller, then asks the
// parameters window to show the method again.
void showParameters(Program& p);

}  // namespace ze6r
