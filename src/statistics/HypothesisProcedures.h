// The hypothesis tests as the menu tools and the column-choice dialog start them.
#pragma once

namespace shell {
class OrvexMainMDI;
}

namespace statistics {

void MeanHypothView(shell::OrvexMainMDI& main);
void VarianceHypothView(shell::OrvexMainMDI& main);
void RatioHypothView(shell::OrvexMainMDI& main);
void RatioDiffHypothView(shell::OrvexMainMDI& main);
void TwoHypothMean(shell::OrvexMainMDI& main, bool confirmed);
void TwoHypothPairedMean(shell::OrvexMainMDI& main, bool confirmed);
void TwoHypothVariance(shell::OrvexMainMDI& main, bool confirmed);

} // namespace statistics
