#pragma once

// A main window on a new base whose individuals have three fields of the user's (a
// text "Remarque", a picture "Photo" and a locality "Lieu"), with the program's query
// window factory installed and message boxes answered by the test.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "images/controls/thumbnails.h"
#include "mainwindow/main_window.h"
#include "mapview/control/cartographie.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "query/components/result_grid.h"
#include "query/window/query_window.h"
#include "query/window/result_views.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "support/open_base.h"
#include "support/scripted_messages.h"
#include "support/user_fields.h"
#include "widgets/tree_helpers.h"

namespace querywindowtest {

// A column and a condition on the individuals' remark, in the stored query text's form.
inline const QString kSeparator = query::QueryDefinition::separator();
inline const QString kRemarkColumn = QStringLiteral("Remarque\t\tIndividus.Remarque\t0");

inline QString remarkIs(const QString& value)
{
    return QStringLiteral("ET\tIndividus.Remarque\t=\t") + value;
}

// The thumbnail grid of a query window; null until its view was shown.
inline images::Thumbnails* thumbnailsOf(const QWidget& query)
{
    return query.findChild<images::Thumbnails*>(QStringLiteral("Thumbnails1"));
}

// Clicks a thumbnail's cell, as the user does; with Shift the selection stretches to it.
inline void clickThumbnail(images::Thumbnails& grid, int row, int column, Qt::KeyboardModifiers keys = {},
                           Qt::MouseButton button = Qt::LeftButton)
{
    QTableWidget* cells = grid.MSFlexPicture();
    const QModelIndex cell = cells->model()->index(row, column);
    cells->scrollTo(cell);
    QTest::mouseClick(cells->viewport(), button, keys, cells->visualRect(cell).center());
}

// The map control of a query window; null until its view was shown.
inline Cartographie* mapOf(const QWidget& query)
{
    return query.findChild<Cartographie*>(QStringLiteral("Cartographie1"));
}

// A drag with the left button on a map's picture, from one pixel to another by the middle.
inline void dragOnMap(Cartographie& map, QPoint from, QPoint to)
{
    QWidget* picture = map.Picture1();
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, from);
    for (const QPointF at : {QPointF(from + to) / 2, QPointF(to)}) {
        QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
    }
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, to);
}

class QueryWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = std::make_unique<support::OpenBase>();
        ASSERT_TRUE(base->opened());
        window = &base->window();
        {
            db::RecordsetPtr rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            support::addUserFields(*rows, QStringLiteral("Individus"),
                                   {{"Remarque", ct_texte}, {"Photo", ct_image}, {"Lieu", ct_lslocalites}}, 6);
        }
        CloseBase();
        ASSERT_TRUE(window->LoadDataBase());
        window->show();
        for (const char* sql : {
                 "INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], [LongDD], [LatDD]) "
                 "VALUES (5, 'Col', 'France/Col', 6.5, 45.25)",
                 "INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], [LongDD], [LatDD]) "
                 "VALUES (8, 'Lac', 'France/Lac', 2.5, 44.5)",
             })
            MainDB()->Execute(QString::fromUtf8(sql), db::dbFailOnError);
    }

    void TearDown() override
    {
        base.reset();
        TabAddins.clear();
        ColAddin.Clear();
    }

    // Adds an individual; answers its key.
    static qint32 addIndividu(const QString& remark, const QVariant& place = QVariant(),
                              const QVariant& photo = QVariant())
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
        rows->AddNew();
        rows->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Arbre"));
        rows->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("1"));
        rows->Fields(QStringLiteral("Remarque")).setValue(remark);
        if (place.isValid())
            rows->Fields(QStringLiteral("Lieu")).setValue(place);
        if (photo.isValid())
            rows->Fields(QStringLiteral("Photo")).setValue(photo);
        const qint32 id = rows->Fields(QStringLiteral("ID Individus")).Value().toInt();
        rows->Update();
        return id;
    }

    // Stores a query under a name as the program does; answers its row.
    static qint32 storeQuery(const QString& name, const QString& text)
    {
        qint32 id = 0;
        QString objet = QStringLiteral("Requête");
        QString module = QStringLiteral("Individus");
        QString nom = name;
        QString value = text;
        PropertyByID(id, objet, module, nom, value, true);
        return id;
    }

    // The Value of a row of the properties table, "<no row>" when there is none.
    static QString storedValue(const QString& objet, const QString& module, const QString& nom)
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(
            QStringLiteral("SELECT [Value] FROM [Propriétés] WHERE [Objet]='%1' AND [Module]='%2' AND [Nom]='%3'")
                .arg(objet, module, nom),
            db::dbOpenDynaset);
        return rows->IsEOF() ? QStringLiteral("<no row>") : rows->Fields(0).Value().toString();
    }

    static int propertyRows()
    {
        db::RecordsetPtr rows =
            MainDB()->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [Propriétés]"), db::dbOpenDynaset);
        return rows->Fields(0).Value().toInt();
    }

    // Runs a command of the tree pane's toolbar on a node of the main tree.
    void command(const QString& nodeKey, const QString& button)
    {
        QTreeWidgetItem* node = FindNode(*window->TreeView1(), nodeKey);
        ASSERT_NE(node, nullptr) << nodeKey.toStdString();
        window->TreeView1()->setCurrentItem(node);
        window->Toolbar2_ButtonClick(window->Toolbar2Button(button));
    }

    QList<Form1*> queryWindows() const
    {
        QList<Form1*> found;
        for (QMdiSubWindow* child : window->MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            if (auto* query = qobject_cast<Form1*>(child->widget()))
                found.append(query);
        }
        return found;
    }

    Form1* newest() const
    {
        const QList<Form1*> found = queryWindows();
        return found.isEmpty() ? nullptr : found.last();
    }

    // Lets closed windows go.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The captions of the column list's rows.
    static QStringList captions(Form1& query)
    {
        QStringList texts;
        for (const query::ColumnRow& column : query.Definition().Columns())
            texts << column.caption;
        return texts;
    }

    // A control of the window, found by its name as on screen; null when none.
    template <typename Control>
    static Control* control(Form1& query, const char* name)
    {
        return query.findChild<Control*>(QString::fromUtf8(name));
    }

    // Clicks the tab of a result view ("data", "picture", "map"), as the user does.
    static void clickView(Form1& query, const QString& key)
    {
        QTabBar* tabs = control<QTabBar>(query, "TabStrip2");
        ASSERT_NE(tabs, nullptr);
        const int index = querywindow::ResultViews::TabIndex(tabs, key);
        ASSERT_GE(index, 0) << key.toStdString();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }

    // The texts of a column of the result grid's rows.
    static QStringList column(Form1& query, int col)
    {
        QStringList texts;
        for (int row = 1; row <= query.Requete1()->CountRow(); ++row)
            texts << query.Requete1()->TextMatrix(row, col);
        return texts;
    }

    support::ScriptedMessages messages;
    QueryWindowFactory factory;
    services::Installed<windows::QueryWindowFactory> installed{&factory};
    std::unique_ptr<support::OpenBase> base;
    MDIForm1* window = nullptr;

};

// A window opened on a result view.
class ViewsTest : public QueryWindowTest
{
protected:
    // A base window on the individuals, on the view of that tab.
    Form1& openOn(const QString& tab)
    {
        command(QStringLiteral("Individus"), QStringLiteral("open"));
        Form1& query = *newest();
        clickView(query, tab);
        return query;
    }
};

} // namespace querywindowtest
