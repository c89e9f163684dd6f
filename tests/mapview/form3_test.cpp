// The new-region dialog on the offscreen platform: a rectangle drawn on its map opens the
// entry wizard over its four edges; a finished wizard keeps them and hides the dialog, a
// cancelled one leaves it open for another rectangle, and the close button ends it empty.

#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "common/qstring_print.h"
#include "editing/fields.h"
#include "map_fixture.h"
#include "mapview/control/cartographie.h"
#include "mapview/control/form3.h"
#include "models/model_services.h"
#include "scripted_wizard.h"
#include "support/scripted_messages.h"

namespace form3test {

class Form3Test : public ::testing::Test
{
protected:
    Form3Test()
    {
        const QString image = db.writeImage(QStringLiteral("massif.png"), 800, 400, QColor(0, 128, 0));
        massif = db.addMap(QStringLiteral("Massif"), image, {0, 50, 20, 40});
        Form3& dialog = Form3::instance();
        dialog.Cartographie1()->Picture1()->setFixedSize(400, 200);
        dialog.Cartographie1()->setModeAddRegion(true);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.Cartographie1()->LoadCarte(massif, 0, 0);
        dialog.Cartographie1()->Refresh(true);
    }
    ~Form3Test() override { Form3::Unload(); }

    // A drag on the dialog's map from one picture pixel to another.
    void drag(QPoint from, QPoint to)
    {
        QWidget* picture = Form3::instance().Cartographie1()->Picture1();
        QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), picture->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
        QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, to);
    }

    maptest::MapBase db;
    support::ScriptedMessages messages;
    maptest::ScriptedWizard wizard;
    qint32 massif = 0;
};

TEST_F(Form3Test, ItsPartsAndLook)
{
    Form3& dialog = Form3::instance();
    EXPECT_EQ(&dialog, &Form3::instance()); // one for the run
    EXPECT_EQ(dialog.Command1(0)->text(), QStringLiteral("< &Fermer >"));
    EXPECT_EQ(dialog.Command1(0)->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    EXPECT_EQ(dialog.Command1(0)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(dialog.Frame1()->palette().color(QPalette::Window), QColor(0, 0, 64));
    EXPECT_EQ(dialog.Frame1()->height(), 28);
    EXPECT_EQ(dialog.Frame1()->geometry().bottom(), dialog.height() - 1);
    EXPECT_EQ(dialog.Cartographie1()->geometry(), QRect(0, 0, dialog.width(), dialog.height() - 28));
    // The close label takes the highlighted look as the mouse comes over it, and keeps it.
    EXPECT_FALSE(dialog.Command1(0)->font().underline());
    QTest::mouseMove(dialog.Command1(0), QPoint(3, 3));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(dialog.Command1(0), &enter);
    EXPECT_TRUE(dialog.Command1(0)->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dialog.Command1(0), &leave);
    EXPECT_TRUE(dialog.Command1(0)->font().underline());
}

TEST_F(Form3Test, ARectangleDrawnGivesThePageOfItsEdgesAndAFinishedWizardHidesTheDialog)
{
    Form3& dialog = Form3::instance();
    // Cancelled: the dialog stays, nothing kept.
    wizard.exitButton = 0;
    drag(QPoint(100, 50), QPoint(300, 150));
    EXPECT_EQ(wizard.shown, 1);
    EXPECT_EQ(wizard.startField, 0);
    EXPECT_EQ(wizard.caption, QString::fromUtf8("Nouvelle Région"));
    ASSERT_EQ(wizard.fields.size(), 4);
    const struct
    {
        const char* caption;
        const char* column;
        double value;
    } expected[] = {
        {"Longitude X1", "LongDD", 5},
        {"Latitude Y1", "LatDD", 47.5}, // the top edge, the larger latitude
        {"Longitude X2", "LongDD", 15},
        {"Latitude Y2", "LatDD", 42.5},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(wizard.fields.at(i).caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(wizard.fields.at(i).column, QString::fromUtf8(expected[i].column)) << i;
        EXPECT_DOUBLE_EQ(wizard.fields.at(i).value, expected[i].value) << i;
    }
    EXPECT_FALSE(dialog.TabRegion);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(wizard.closed, 0);

    // Drawn again, finished with an edit: the page as the user left it.
    wizard.exitButton = models::kWizardFinished;
    wizard.fill = [](Cl_Editions& tab) { tab.Item(0)->setValue(Variant(6.25)); };
    drag(QPoint(200, 100), QPoint(240, 120));
    EXPECT_EQ(wizard.shown, 2);
    EXPECT_DOUBLE_EQ(wizard.fields.at(0).value, 10);
    EXPECT_DOUBLE_EQ(wizard.fields.at(3).value, 44);
    ASSERT_TRUE(dialog.TabRegion);
    EXPECT_DOUBLE_EQ(dialog.TabRegion->Item(0)->value().toDouble(), 6.25);
    EXPECT_DOUBLE_EQ(dialog.TabRegion->Item(2)->value().toDouble(), 12);
    EXPECT_EQ(wizard.closed, 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Form3Test, AClickIsARegionOfNoWidth)
{
    drag(QPoint(200, 100), QPoint(200, 100));
    ASSERT_EQ(wizard.fields.size(), 4);
    EXPECT_DOUBLE_EQ(wizard.fields.at(0).value, wizard.fields.at(2).value);
    EXPECT_DOUBLE_EQ(wizard.fields.at(1).value, wizard.fields.at(3).value);
}

TEST_F(Form3Test, TheCloseButtonEndsAModalShowingEmpty)
{
    Form3& dialog = Form3::instance();
    // A click on the label, or its Alt+F.
    const std::function<void()> closings[] = {
        [&dialog] { QTest::mouseClick(dialog.Command1(0), Qt::LeftButton); },
        [&dialog] {
            dialog.activateWindow();
            QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
        },
    };
    for (const std::function<void()>& close : closings) {
        dialog.hide();
        QTimer::singleShot(0, close);
        // Should the closing be lost, the dialog still ends, and the test fails.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &dialog, [&dialog] { dialog.done(QDialog::Accepted); });
        guard.start(5000);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_FALSE(dialog.TabRegion);
        EXPECT_EQ(wizard.shown, 0);
    }
}

} // namespace form3test
