// The statistics library in one include: distributions, critical values, normal scores, W, p-chart and CV.
#pragma once

#include "platform/statlib/CoefficientOfVariation.h"
#include "platform/statlib/CriticalValues.h"
#include "platform/statlib/Distributions.h"
#include "platform/statlib/Levels.h"
#include "platform/statlib/NormalScores.h"
#include "platform/statlib/PChartLimits.h"
#include "platform/statlib/ShapiroWilk.h"
