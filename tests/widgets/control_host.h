#pragma once

// What the tests of the collectors' and localities' controls share: a base opened by the
// program, the control factory, an active window that hosts the control beside a line
// edit that takes the focus away, and the field bound to the control.

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "editing/field.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "support/context_base.h"
#include "widgets/fieldcontrols/editor_controls.h"

namespace controltest {

class ControlHost : public ::testing::Test
{
protected:
    ControlHost()
    {
        EXPECT_TRUE(base.opened());
        host.resize(640, 420);
        other = new QLineEdit(&host);
        other->setGeometry(0, 390, 200, 22);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // The field of the type and flags, bound to a control the field makes under name.
    template <typename Control>
    Control* bindControl(TypeChamp type, qint32 flags, const QString& controlName)
    {
        field.setCtype(type);
        field.setMenuFlags(flags);
        QString name = controlName;
        field.CreateCtrl(&host, name);
        auto* control = qobject_cast<Control*>(field.Control());
        EXPECT_NE(control, nullptr);
        if (control) {
            control->setGeometry(0, 0, 600, 380);
            control->show();
        }
        return control;
    }

    // One column of one row of a table, read by SQL.
    static QVariant columnOf(const QString& table, const QString& column, const QString& key, qint32 id)
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3]=%4")
                                                            .arg(column, table, key)
                                                            .arg(id));
        return rows->IsEOF() ? QVariant() : rows->Fields(0).Value();
    }

    support::ContextBase base;
    EditorControlFactory controls;
    services::Installed<editing::ControlFactory> installed{&controls};
    QWidget host;
    QLineEdit* other = nullptr;
    Cl_Edition field;
};

} // namespace controltest
