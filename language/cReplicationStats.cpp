#include "language/cReplicationStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kConfidence = 0.975; // upper tail point of a two-sided 95% interval
constexpr int kFractionSteps = 300;
constexpr double kFractionEpsilon = 1e-15;
constexpr double kTiny = 1e-300;
constexpr int kBisectionSteps = 200;

// The continued fraction of the regularized incomplete beta function (modified Lentz).
double BetaFraction(double a, double b, double x)
{
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    d = 1.0 / (std::fabs(d) < kTiny ? kTiny : d);
    double h = d;
    for (int m = 1; m <= kFractionSteps; ++m) {
        for (int odd = 0; odd < 2; ++odd) {
            const double numerator =
                odd == 0 ? m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
                         : -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
            d = 1.0 + numerator * d;
            d = 1.0 / (std::fabs(d) < kTiny ? kTiny : d);
            c = 1.0 + numerator / c;
            if (std::fabs(c) < kTiny)
                c = kTiny;
            const double step = c * d;
            h *= step;
            if (odd == 1 && std::fabs(step - 1.0) < kFractionEpsilon)
                return h;
        }
    }
    return h;
}

// I_x(a, b), the regularized incomplete beta function.
double IncompleteBeta(double a, double b, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    const double logFront =
        std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
    const double front = std::exp(logFront);
    // The fraction converges fast on the side of the mean; the other side by symmetry.
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * BetaFraction(a, b, x) / a;
    return 1.0 - front * BetaFraction(b, a, 1.0 - x) / b;
}

// P(T <= t) for Student's t with df degrees of freedom, t >= 0.
double StudentTCdf(double t, double df)
{
    const double tail = 0.5 * IncompleteBeta(df / 2.0, 0.5, df / (df + t * t));
    return 1.0 - tail;
}

} // namespace

double StudentTQuantile(double probability, int degreesOfFreedom)
{
    if (degreesOfFreedom < 1 || !(probability > 0.5 && probability < 1.0))
        return kNaN;
    // The distribution function rises monotonically: bisection to the last bit is plain and
    // sure, and runs once per summary column.
    double low = 0.0;
    double high = 1.0;
    while (StudentTCdf(high, degreesOfFreedom) < probability)
        high *= 2.0;
    for (int i = 0; i < kBisectionSteps && high - low > 0.0; ++i) {
        const double middle = low + (high - low) / 2.0;
        if (middle == low || middle == high)
            break;
        (StudentTCdf(middle, degreesOfFreedom) < probability ? low : high) = middle;
    }
    return low + (high - low) / 2.0;
}

tColumnSummary SummarizeColumn(const std::string &name, const std::vector<double> &values)
{
    tColumnSummary summary;
    summary.name = name;
    summary.count = int(values.size());
    if (values.empty()) {
        summary.mean = summary.sd = summary.halfWidth = summary.min = summary.max = kNaN;
        return summary;
    }
    // Welford's update: no cancellation when the values are large and close together.
    double mean = 0.0;
    double squares = 0.0;
    int n = 0;
    for (double x : values) {
        ++n;
        const double delta = x - mean;
        mean += delta / n;
        squares += delta * (x - mean);
    }
    summary.mean = mean;
    summary.min = *std::min_element(values.begin(), values.end());
    summary.max = *std::max_element(values.begin(), values.end());
    if (n < 2) {
        summary.sd = summary.halfWidth = kNaN;
        return summary;
    }
    summary.sd = std::sqrt(squares / (n - 1));
    summary.halfWidth = StudentTQuantile(kConfidence, n - 1) * summary.sd / std::sqrt(double(n));
    return summary;
}

std::vector<tColumnSummary> SummarizeRows(const std::vector<std::string> &columns,
                                          const std::vector<std::vector<double>> &rows)
{
    std::vector<tColumnSummary> summaries;
    summaries.reserve(columns.size());
    std::vector<double> values;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        values.clear();
        // A figure without a value in a replication (NaN) is left out, as in the means.
        for (const std::vector<double> &row : rows)
            if (c < row.size() && !std::isnan(row[c]))
                values.push_back(row[c]);
        summaries.push_back(SummarizeColumn(columns[c], values));
    }
    return summaries;
}
