#pragma once

// The shared editor base with a user module "Photos" of two image fields ("Fichier",
// "Vue"), a date field ("Prise") and a text field ("Note"); the type "jpg" registered for
// "Photos.Fichier". Individual 12 holds photo 20 (two images) below Herbiers 7, and
// Herbiers 8 (no images). A fake image provider gives a thumbnail for every file name
// but "none.jpg", a date by file, and viewers that note what they load; a scripted
// wizard answers the entry wizards.

#include <functional>

#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "editor_fixture.h"
#include "models/model_services.h"
#include "support/no_images.h"

namespace recordeditortest {

class FakeViewer : public editing::ImageViewer
{
public:
    explicit FakeViewer(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void Load_Picture(const QString& file) override
    {
        loads << file;
        m_file = file;
        if (onLoad)
            onLoad(file);
    }
    QString NomFichier() const override { return m_file; }

    QStringList loads;
    // Run inside each load, as a picture that takes its time lets other events in.
    std::function<void(const QString&)> onLoad;

private:
    QWidget* m_widget;
    QString m_file;
};

class FakeImages : public support::NoImages
{
public:
    QString ImageDate(const QString& path) override { return dates.value(path); }
    QImage GetThumbnail(const QString& file, const QString&, bool&) override
    {
        if (file.isEmpty() || file == QStringLiteral("none.jpg"))
            return QImage();
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image;
    }
    // Every name is found in one image folder.
    QString ResolveImageFile(const QString& file) override { return QStringLiteral("/photos/") + file; }
    std::unique_ptr<editing::ImageViewer> NewViewer(QWidget* parent) override
    {
        return std::make_unique<FakeViewer>(parent);
    }

    QHash<QString, QString> dates;
};

// Answers each entry wizard with the next scripted step (true: finished), which may also
// fill fields; an unscripted wizard is left unfinished.
class BatchWizard : public models::EntryWizard
{
public:
    struct Step
    {
        bool finish = true;
        std::function<void(Cl_Editions&)> fill;
    };

    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        shown << tab.Item(QStringLiteral("Fichier"))->value().toString();
        if (steps.isEmpty())
            return 0;
        const Step step = steps.takeFirst();
        if (step.fill)
            step.fill(tab);
        return step.finish ? models::kWizardFinished : 0;
    }

    QList<Step> steps;
    // The file of each record the wizard was shown on.
    QStringList shown;
};

class ImageEditorTest : public EditorTest
{
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure())
            return;
        addPhotosModule();
        CloseBase();
        ASSERT_TRUE(window->LoadDataBase());
        window->OLEFiletype(QStringLiteral("Photos.Fichier"), QStringLiteral("jpg"));
        MainDB()->Execute(QStringLiteral("INSERT INTO [Photos] ([ID Photos], [ID Individus], [KeyParent], [Fichier], "
                                         "[Vue], [Note]) VALUES (20, 12, '7-Herbiers', 'a.jpg', 'b.jpg', 'deux')"),
                          db::dbFailOnError);
    }

    static FakeViewer* viewer(const recordeditor::Form7& editor)
    {
        return dynamic_cast<FakeViewer*>(editor.Viewer1());
    }

    // The strip's rows as "column|node key".
    static QStringList strip(const recordeditor::Form7& editor)
    {
        QStringList rows;
        const QTableWidget& grid = *editor.MSFlexGrid2();
        for (int row = 0; row < grid.rowCount(); ++row)
            rows << grid.item(row, 1)->text() + QLatin1Char('|') + grid.item(row, 2)->text();
        return rows;
    }

    // Drag data holding files.
    static std::unique_ptr<QMimeData> filesData(const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << (path.contains(QStringLiteral("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    static std::unique_ptr<QMimeData> textData(const QString& text)
    {
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        return data;
    }

    // The pointer enters the tree and moves over the node; whether the move is accepted.
    static bool dragOver(recordeditor::Form7& editor, QTreeWidgetItem* target, const QMimeData& data,
                         Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QTreeWidget& tree = *editor.TreeView1();
        tree.scrollToItem(target);
        const QPoint at = tree.visualItemRect(target).center();
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        return move.isAccepted();
    }

    // Drags over the node and lets go there; whether the drop was taken.
    static bool drop(recordeditor::Form7& editor, QTreeWidgetItem* target, const QMimeData& data)
    {
        if (!dragOver(editor, target, data))
            return false;
        QTreeWidget& tree = *editor.TreeView1();
        QDropEvent dropped(QPointF(tree.visualItemRect(target).center()), Qt::CopyAction | Qt::MoveAction, &data,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &dropped);
        return dropped.isAccepted();
    }

    // The mouse moves over the tree, which runs a pending batch add.
    static void moveMouse(recordeditor::Form7& editor)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(editor.TreeView1()->viewport(), &move);
    }

    FakeImages images;
    services::Installed<editing::ImageProvider> imagesInstalled{&images};
    BatchWizard wizard;
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};

private:
    void addPhotosModule()
    {
        auto rs = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        auto row = [&](const QString& type, const QString& table, int index, const QString& object,
                       const QString& version, const QString& connexion) {
            rs->AddNew();
            rs->Fields(QStringLiteral("Type")).setValue(type);
            rs->Fields(QStringLiteral("Table")).setValue(table);
            rs->Fields(QStringLiteral("NomModule")).setValue(QStringLiteral("Photos"));
            rs->Fields(QStringLiteral("Index")).setValue(index);
            rs->Fields(QStringLiteral("NomObjet")).setValue(object);
            rs->Fields(QStringLiteral("Version")).setValue(version);
            rs->Fields(QStringLiteral("Flags")).setValue(0);
            rs->Fields(QStringLiteral("ModuleConnexion")).setValue(connexion);
            rs->Update();
        };
        const QString photos = QStringLiteral("Photos");
        row(QStringLiteral("Addin"), photos, 3, photos, QStringLiteral("1.0"), QStringLiteral("User"));
        const struct
        {
            const char* column;
            TypeChamp type;
        } fields[] = {{"Fichier", ct_image}, {"Vue", ct_image}, {"Prise", ct_date}, {"Note", ct_texte}};
        int index = 0;
        for (const auto& field : fields)
            row(QStringLiteral("TabEdit"), QString::fromUtf8(field.column), index++, QString::fromUtf8(field.column),
                QString::number(field.type), photos);
        rs->Close();
    }
};

} // namespace recordeditortest
