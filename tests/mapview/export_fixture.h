#pragma once

// The map exports' tests: a real base with a few localities read through the localities
// model as the map view reads them, a fixed clock, and the files of a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include <memory>

#include "common/dates.h"
#include "common/qstring_print.h"
#include "localities/locality_model.h"
#include "mapview/map_exports.h"
#include "models/model_fixture.h"
#include "support/file_size_limit.h"

namespace exporttest {

inline const QString kLocalites = QString::fromUtf8("Localités");

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray golden(const char* name)
{
    return readAll(QStringLiteral(OMBREL_EXPORT_GOLDEN "/") + QString::fromUtf8(name));
}

// The names of the folder's entries, sorted.
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

using support::FileSizeLimit;

struct ExportFixture : ::testing::Test
{
    modeltest::TempBase t;
    std::unique_ptr<Cl_Localite> model = std::make_unique<Cl_Localite>(t.base);
    DateClock previousClock;
    QLocale previousSettings;

    void SetUp() override
    {
        previousClock = SetDateClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 5, 3)); });
        previousSettings = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override
    {
        SetDateClock(previousClock);
        SetRegionalSettings(previousSettings);
    }

    QString file(const char* name) const { return t.folder.file(QString::fromUtf8(name)); }

    // A locality with the columns given (name, coordinates and the rest).
    qint32 add(modeltest::Values values) const { return t.add(kLocalites, values); }

    QList<mapview::ExportLocality> read(const QString& list)
    {
        return mapview::ReadExportLocalities(*model, mapview::PointListIDs(list));
    }
};

} // namespace exporttest
