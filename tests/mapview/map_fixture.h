#pragma once

// A base opened as the program opens it, with localities and maps written row by row and
// map images written in the test's folder.

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>

#include <array>

#include "localities/locality_model.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "session/shared_models.h"
#include "support/context_base.h"

namespace maptest {

class MapBase
{
public:
    support::ContextBase base;

    Cl_Localite& localites() const { return BaseContext::current().sharedModels()->SharedLocalite(); }

    // A locality at the top with its full name and place.
    qint32 addLocality(const QString& name, const QVariant& longitude, const QVariant& latitude) const
    {
        return add(name, longitude, latitude, QVariant(), QVariant(), 0, QVariant());
    }

    // A map of the image file over its west, north, east and south edges.
    qint32 addMap(const QString& name, const QString& image, const std::array<double, 4>& edges) const
    {
        return add(name, edges[0], edges[1], edges[2], edges[3], -1, image);
    }

    // An image file of one colour in the test's folder; its path.
    QString writeImage(const QString& name, int width, int height, const QColor& colour) const
    {
        const QString path = base.folder().file(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, "PNG");
        return path;
    }

    void execute(const QString& sql) const { MainDB()->Execute(sql, db::dbFailOnError); }

    void removeLocality(qint32 id) const
    {
        execute(QString::fromUtf8("DELETE FROM [Localités] WHERE [ID Localités]=%1").arg(id));
    }

    void moveLocality(qint32 id, double longitude, double latitude) const
    {
        execute(QString::fromUtf8("UPDATE [Localités] SET [LongDD]=%2, [LatDD]=%3 WHERE [ID Localités]=%1")
                    .arg(id)
                    .arg(longitude)
                    .arg(latitude));
    }

private:
    qint32 add(const QString& name, const QVariant& west, const QVariant& north, const QVariant& east,
               const QVariant& south, int type, const QVariant& image) const
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QString::fromUtf8("Localités"), db::dbOpenTable);
        rows->AddNew();
        const qint32 id = rows->Fields(0).Value().toInt();
        rows->Fields(QString::fromUtf8("Localité")).setValue(name);
        rows->Fields(QStringLiteral("Nom Entier")).setValue(name);
        rows->Fields(QStringLiteral("LongDD")).setValue(west);
        rows->Fields(QStringLiteral("LatDD")).setValue(north);
        rows->Fields(QStringLiteral("SizeLongDD")).setValue(east);
        rows->Fields(QStringLiteral("SizeLatDD")).setValue(south);
        rows->Fields(QStringLiteral("ID Type")).setValue(type);
        if (type >= 0)
            rows->Fields(QStringLiteral("CodeRegion")).setValue(QString::number(id));
        rows->Fields(QStringLiteral("ImageRegion")).setValue(image);
        rows->Update();
        return id;
    }
};

} // namespace maptest
