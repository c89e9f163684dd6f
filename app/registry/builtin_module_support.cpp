/*
 * Helpers shared by the built-in modules: a three-number version string read from the application
 * version, a loop that appends described fields to a tab, and a drawn round icon with a letter.
 */
#include "registry/builtin_module_support.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include "contract/field_tab.h"

QString ProgramVersionText()
{
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    QStringList numbers;
    // Exactly three numbers come out: "2.10" gives "2.10.0", "1.x.3" gives "1.0.3", and a fourth
    // part is dropped.
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const uint number = parts.value(i).trimmed().toUInt(&ok);
        numbers.append(QString::number(ok ? number : 0));
    }
    return numbers.join(QLatin1Char('.'));
}

void AddBuiltinFields(Tabedition& tab, std::span<const BuiltinField> fields)
{
    for (const BuiltinField& field : fields) {
        // Each field is added with a missing value, in the order of the span.
        tab.Add(QString::fromUtf8(field.caption), field.type, Variant::missing(), QString::fromUtf8(field.help),
                QString::fromUtf8(field.champ), field.allowNull);
    }
}

QIcon DrawModuleIcon(const QColor& colour, QChar letter)
{
    // A transparent 32-pixel square holds an antialiased disc with a darker rim, and the letter
    // centred on it in bold white.
    constexpr int kSide = 32;
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(150), 2));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2, 2, kSide - 4, kSide - 4));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, QString(letter));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}
