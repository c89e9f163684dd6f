#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/qstring_print.h"
#include "support/temp_folder.h"
#include "widgets/file_dialogs.h"

// The real dialog, on the offscreen platform.
TEST(FileDialogs, RealDialogOpensAnExistingBaseAndCancels)
{
    QtFileDialogPresenter real;
    services::Installed<FileDialogPresenter> installed(&real);
    support::TempFolder temp;
    const QString base = temp.file(QStringLiteral("flore.obx"));
    QFile file(base);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList seenFilters;
    bool existingOnly = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seenFilters = dialog->nameFilters();
        existingOnly = dialog->fileMode() == QFileDialog::ExistingFile;
        dialog->selectFile(base);
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
    });
    EXPECT_EQ(ShowFileDialog(false, 8, QString()), base);
    EXPECT_EQ(seenFilters, QStringList{QStringLiteral("Fichiers Ombrelys (*.obx) (*.obx)")});
    EXPECT_TRUE(existingOnly);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EXPECT_EQ(ShowFileDialog(true, 3, base), QString());

    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->setDirectory(temp.path());
        dialog->selectFile(temp.path());
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
    });
    EXPECT_EQ(BrowseFolder(nullptr, true), temp.path());
    EXPECT_EQ(title, QStringLiteral("Selectionnez le répertoire Images"));
}
