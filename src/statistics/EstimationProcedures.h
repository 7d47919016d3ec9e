// The interval analyses as the menu tools and the column-choice dialog start them.
#pragma once

namespace shell {
class OrvexMainMDI;
}

namespace statistics {

void MeanEstView(shell::OrvexMainMDI& main);
void VarianceEstView(shell::OrvexMainMDI& main);
void RatioEstView(shell::OrvexMainMDI& main);
void RatioProEstView(shell::OrvexMainMDI& main);
void DiffMeanView(shell::OrvexMainMDI& main, bool confirmed);
void PairedDiffMean(shell::OrvexMainMDI& main, bool confirmed);
void RatioVariance(shell::OrvexMainMDI& main, bool confirmed);

} // namespace statistics
