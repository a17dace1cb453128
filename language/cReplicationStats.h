#pragma once
// Statistics over independent replications: for one column of values, the mean, the sample
// standard deviation, the half-width of the 95% confidence interval of the mean (Student t
// with n-1 degrees of freedom), the minimum and the maximum. Pure functions, no state; the
// results window, the exports, the remote controller and the experiment command share them.
#include <string>
#include <vector>

struct tColumnSummary
{
    std::string name;
    int count = 0;
    double mean = 0.0;
    // Undefined (NaN) below two replications: one value has no spread.
    double sd = 0.0;
    double halfWidth = 0.0;
    double min = 0.0;
    double max = 0.0;
};

// The two-sided quantile t(1 - alpha/2, df) of Student's t distribution; NaN for df < 1.
double StudentTQuantile(double probability, int degreesOfFreedom);

// The summary of one column; NaN everywhere for no values.
tColumnSummary SummarizeColumn(const std::string &name, const std::vector<double> &values);

// The summary of every column of rows (each row one replication, columns in the given order);
// a NaN (a figure without a value in that replication) is not counted.
std::vector<tColumnSummary> SummarizeRows(const std::vector<std::string> &columns,
                                          const std::vector<std::vector<double>> &rows);
