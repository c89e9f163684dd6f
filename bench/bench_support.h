#pragma once

// What the program's benchmarks share: a temporary folder that holds the base, the
// settings file and an empty add-ins folder; a message presenter that counts what would
// have been shown (a message means the case is not the one measured); and the main
// function, which runs the benchmarks over an offscreen application and closes the base.

#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/module_loading.h"
#include "session/base_context.h"

namespace benchsupport {

struct BenchFolder
{
    QTemporaryDir folder;

    BenchFolder()
    {
        qputenv("OMBREL_CONFIG_DIR", folder.filePath(QStringLiteral("config")).toUtf8());
        QDir().mkpath(folder.filePath(QStringLiteral("addins")));
        SetAddinsFolder(folder.filePath(QStringLiteral("addins")));
    }
    QString file(const QString& name) const { return folder.filePath(name); }
};

// Makes a new base file and opens it as the program opens a base, so that the windows
// find the base's shared models, properties and modules where the program's find them.
// A base that does not open ends the run: no benchmark of it could measure its case.
inline db::Database& openNewBase(const QString& path)
{
    db::CreateDatabase(path)->Close();
    if (!BaseContext::current().open(path)) {
        std::fprintf(stderr, "the base %s did not open: %s\n", qPrintable(path), qPrintable(BaseContext::current().refusal()));
        std::exit(1);
    }
    return *BaseContext::current().database();
}

// Adds a row to the structure table: Type, Index, Table, NomModule, NomObjet, Version,
// Flags and ModuleConnexion, in this order.
inline void addStructureRow(db::Recordset& rows, const QVariantList& values)
{
    static const char* names[] = {"Type", "Index", "Table", "NomModule", "NomObjet", "Version", "Flags", "ModuleConnexion"};
    rows.AddNew();
    for (int i = 0; i < values.size(); ++i)
        rows.Fields(QString::fromUtf8(names[i])).setValue(values[i]);
    rows.Update();
}

class CountingMessages : public desktop::MessagePresenter
{
public:
    explicit CountingMessages(int answer) : m_answer(answer), m_installed(this) {}
    int shown = 0;
    int showMessage(const desktop::MessageRequest&) override { return ++shown, m_answer; }
    QString showInput(const desktop::InputRequest&) override { return QString(); }

private:
    int m_answer;
    services::Installed<desktop::MessagePresenter> m_installed;
};

// The median of measures taken in turns.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Application: QGuiApplication, or QApplication where a benchmark makes widgets.
template <typename Application = QGuiApplication>
int runBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    const int status = runReportingErrors(argc, argv);
    CloseBase();
    return status;
}

} // namespace benchsupport
