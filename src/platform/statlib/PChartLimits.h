// Three-sigma limits of a p chart for one sample.
#pragma once

namespace statlib {

// pbar + 3 sqrt(pbar (1 - pbar) / n). NaN unless 0 <= pbar <= 1 and n > 0 (finite).
double PChart(double pbar, double n);

// pbar - 3 sqrt(pbar (1 - pbar) / n), negative values included; same domain as PChart.
double PChart2(double pbar, double n);

}  // namespace statlib
