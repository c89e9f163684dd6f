#pragma once

// A real grid on a shown form (offscreen), filled as the browsers fill theirs: header
// texts, one row per item with its identifier in the row's column-0 item.

#include <QHeaderView>
#include <QPoint>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "common/qstring_print.h"
#include "widgets/grids/grid_wrapper.h"

namespace gridtest {

struct Row
{
    qint32 id;
    QStringList cells;
};

inline void fillGrid(QTableWidget& grid, const QStringList& headers, const std::vector<Row>& rows)
{
    grid.clear();
    grid.setColumnCount(int(headers.size()));
    grid.setHorizontalHeaderLabels(headers);
    grid.setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(headers.size()); ++c) {
            auto* item = new QTableWidgetItem(c < rows[size_t(r)].cells.size() ? rows[size_t(r)].cells.at(c) : QString());
            if (c == 0)
                item->setData(RowDataRole, rows[size_t(r)].id);
            grid.setItem(r, c, item);
        }
    }
}

class GridFixture : public ::testing::Test
{
protected:
    GridFixture()
    {
        form.resize(500, 400);
        grid = new QTableWidget(&form);
        grid->setGeometry(0, 0, 480, 380);
        grid->verticalHeader()->hide();
        wrapper.setMSFlexGrid1(grid);
        QObject::connect(&wrapper, &cl_MSFlexgrid::SelectionChange, [this] { ++selectionChanges; });
        QObject::connect(&wrapper, &cl_MSFlexgrid::RightClick, [this] { ++rightClicks; });
        QObject::connect(&wrapper, &cl_MSFlexgrid::HeaderClick, [this](int& col) { headerClicks.append(col); });
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Rows of identifiers 10, 20, 30... with one text column each.
    void fillNumbered(int count)
    {
        std::vector<Row> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({i * 10, {QStringLiteral("r%1").arg(i), QStringLiteral("x")}});
        fillGrid(*grid, {QStringLiteral("Nom"), QStringLiteral("Autre")}, rows);
    }

    // The centre of a data row (numbered from 1) in the grid's viewport.
    QPoint rowPoint(int row, int col = 0) const
    {
        return grid->visualRect(grid->model()->index(row - 1, col)).center();
    }

    void click(int row, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid->viewport(), button, keys, rowPoint(row));
    }

    void clickHeader(int col, Qt::MouseButton button = Qt::LeftButton)
    {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), button, Qt::NoModifier, at);
    }

    // The texts of a column from the first data row down.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts.append(grid->item(r, col) ? grid->item(r, col)->text() : QString());
        return texts;
    }

    QWidget form;
    QTableWidget* grid = nullptr;
    cl_MSFlexgrid wrapper;
    int selectionChanges = 0;
    int rightClicks = 0;
    QList<int> headerClicks;
};

} // namespace gridtest
