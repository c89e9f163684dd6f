#pragma once

// What the benchmarks that compare with raw SQLite share: medians of interleaved
// measures, the size of the large bases (OMBREL_BENCH_INDIVIDUALS, 100,000 unless set),
// the folder where such a base is made once and kept (bench-bases beside the build's
// bin folder).

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <algorithm>
#include <vector>

namespace benchsupport {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The number of individuals of the large bases.
inline int benchIndividuals()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("OMBREL_BENCH_INDIVIDUALS", &ok);
    return ok && n > 0 ? n : 100000;
}

// The path of a kept base: <build>/bench-bases/<name>-<n>.obx, its folder made.
inline QString keptBasePath(const QString& name, int n)
{
    QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-bases"));
    QDir().mkpath(folder.path());
    return QDir::cleanPath(folder.filePath(QStringLiteral("%1-%2.obx").arg(name).arg(n)));
}

} // namespace benchsupport
