#pragma once

// What the layer's benchmarks at scale share: the size from OMBREL_BENCH_INDIVIDUALS
// (100,000 by default), bases made once and kept in the build folder's bench-bases, a raw
// SQLite connection on the same file with the program's text collation, and the timing of
// the layer's path beside raw SQLite's in the same iteration, reported as their ratio.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>

#include "platform/db/collation.h"

namespace dbscale {

inline int individualCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("OMBREL_BENCH_INDIVIDUALS", &ok);
    return ok && n > 0 ? n : 100000;
}

// Where the bases made once are kept: the build's bench-bases, or the folder the variable
// OMBREL_BENCH_BASES names (the benchmarks run as tests make theirs anew in a folder of their
// own, never reusing a base an older build made).
inline QString basesFolder()
{
    const QString asked = qEnvironmentVariable("OMBREL_BENCH_BASES");
    return asked.isEmpty() ? QStringLiteral(OMBREL_BENCH_BASES) : asked;
}

// <bases folder>/<stem>-<n>.obx, made by `make` (given a temporary path) when missing:
// a base that was not finished is never left under the final name.
inline QString keptBase(const QString& stem, int n, const std::function<void(const QString&)>& make)
{
    const QString folder = basesFolder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/%1-%2.obx").arg(stem).arg(n);
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    std::fprintf(stderr, "making %s\n", qPrintable(path));
    make(building);
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    QFile::rename(building, path);
    return path;
}

// A read-only connection of SQLite alone, with the collation of the layer's text columns.
class RawBase
{
public:
    explicit RawBase(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_create_collation_v2(m_handle, "JETTEXT", SQLITE_UTF8, nullptr, &collate, nullptr);
        sqlite3_exec(m_handle, "PRAGMA cache_size=-32000", nullptr, nullptr, nullptr); // as the layer's connection
    }
    ~RawBase() { sqlite3_close(m_handle); }
    RawBase(const RawBase&) = delete;
    RawBase& operator=(const RawBase&) = delete;
    sqlite3* handle() const { return m_handle; }

    sqlite3_stmt* prepare(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw SQLite: %s\n", sqlite3_errmsg(m_handle));
        return statement;
    }

private:
    static int collate(void*, int aLength, const void* a, int bLength, const void* b)
    {
        return db::compareText(QString::fromUtf8(static_cast<const char*>(a), aLength),
                               QString::fromUtf8(static_cast<const char*>(b), bLength));
    }
    sqlite3* m_handle = nullptr;
};

// A column as a caller of the layer gets it: a QVariant of the stored type.
inline QVariant rawValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                          sqlite3_column_bytes(statement, column)));
    }
}

inline double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the layer's path and raw SQLite's in every iteration, in turns first, and reports the
// layer's time as the iteration's (manual time) and the ratio as x_raw. Benchmarks using it
// are registered with UseManualTime.
class SideBySide
{
public:
    explicit SideBySide(benchmark::State& state) : m_state(state) {}
    void iteration(const std::function<void()>& layer, const std::function<void()>& raw)
    {
        double layerTime = 0;
        double rawTime = 0;
        static int turn = 0; // across repetitions too: each path goes first in turn
        if (turn++ % 2 == 0) {
            layerTime = seconds(layer);
            rawTime = seconds(raw);
        } else {
            rawTime = seconds(raw);
            layerTime = seconds(layer);
        }
        m_layer += layerTime;
        m_raw += rawTime;
        m_state.SetIterationTime(layerTime);
    }
    ~SideBySide()
    {
        m_state.counters["layer_s"] = benchmark::Counter(m_layer, benchmark::Counter::kAvgIterations);
        m_state.counters["raw_s"] = benchmark::Counter(m_raw, benchmark::Counter::kAvgIterations);
        m_state.counters["x_raw"] = m_raw > 0 ? m_layer / m_raw : 0;
    }

private:
    benchmark::State& m_state;
    double m_layer = 0;
    double m_raw = 0;
};

// A line of the process's status ("VmHWM", "VmRSS"), in MB (Linux).
inline double statusMB(const char* key)
{
    double kB = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        char format[64];
        std::snprintf(format, sizeof format, "%s: %%lf kB", key);
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, format, &kB) == 1)
                break;
        std::fclose(f);
    }
    return kB / 1024;
}

// The process's peak resident memory since the last reset, in MB; the reset gives the heap
// freed before back to the system and makes the peak the current size, which it returns:
// what a path adds is its peak less that.
inline double resetPeakMemory()
{
    malloc_trim(0);
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    return statusMB("VmRSS");
}

inline double peakMemoryMB()
{
    return statusMB("VmHWM");
}

} // namespace dbscale
