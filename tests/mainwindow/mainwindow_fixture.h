#pragma once

// What the main window's tests share: a main window over a temporary folder that also
// holds the settings file, the progress steps as the user sees them, and the rows of
// a base read apart from the program.

#include <memory>

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QStringList>

#include "mainwindow/main_window.h"
#include "mainwindow/progress_area.h"
#include "widgets/splitter_bar.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "support/open_base.h"
#include "support/scripted_messages.h"
#include "support/table_rows.h"
#include "support/temp_folder.h"
#include "widgets/dialogs/frm_popup.h"

namespace mainwindowtest {

// Record editors of one kind, made for the main window while it lives.
template <typename Editor>
class EditorsOf : public registry::RecordEditorFactory
{
public:
    EditorsOf() : m_installed(this) {}
    registry::RecordEditorWindow* NewRecordEditor(QWidget* parent) override { return new Editor(parent); }

private:
    services::Installed<registry::RecordEditorFactory> m_installed;
};

// Each time the step text is painted: the bar's length in percent of the progress
// area and the text shown.
class ProgressRecorder : public QObject
{
public:
    explicit ProgressRecorder(MDIForm1& window) : m_window(window) { window.Label1()->installEventFilter(this); }
    ~ProgressRecorder() override { m_window.Label1()->removeEventFilter(this); }

    QList<QPair<int, QString>> steps;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const int width = m_window.Picture2()->width();
            const int percent = width > 0 ? qRound(m_window.Picture2()->BarWidth() * 100.0 / width) : -1;
            const QPair<int, QString> step{percent, m_window.Label1()->text()};
            if (steps.isEmpty() || steps.last() != step)
                steps.append(step);
        }
        return false;
    }

private:
    MDIForm1& m_window;
};

// The steps of an opening that succeeds, as the user sees them.
inline QList<QPair<int, QString>> successfulOpening()
{
    return {
        {0, QStringLiteral("Ouverture de la base de donnée...")},
        {5, QStringLiteral("Initialisation des modules internes...")},
        {15, QStringLiteral("Ouverture de la Structure...")},
        {20, QStringLiteral("Ouverture des Propriétés...")},
        {30, QStringLiteral("Chargement des variables...")},
        {40, QStringLiteral("Connexion aux addin...")},
        {50, QStringLiteral("Vérification et synchronisation des mises à jour...")},
        {60, QStringLiteral("Validation de la Structure...")},
        {70, QStringLiteral("Ouverture de la Structure...")},
        {80, QStringLiteral("Enregistrement des paramètres...")},
        {90, QStringLiteral("Chargement de l'interface graphique...")},
        {100, QStringLiteral("Chargement et Validation OK de la base de donnée...")},
    };
}

using support::tableRows;

// A main window on its own temporary folder, with its settings file there too.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { window = std::make_unique<MDIForm1>(); }
    void TearDown() override
    {
        window.reset();
        TabAddins.clear();
        ColAddin.Clear();
    }

    // Creates a new base through the layer.
    QString newBase(const QString& name = QStringLiteral("base.obx"))
    {
        const QString path = folder.file(name);
        db::CreateDatabase(path)->Close();
        return path;
    }

    bool open(const QString& path)
    {
        window->BaseFile = path;
        return window->LoadDataBase();
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    support::EmptyAddinsFolder noPlugins;
    widgets::SharedPopup popups;
    services::Installed<widgets::SharedPopup> popupsInstalled{&popups};
    std::unique_ptr<MDIForm1> window;
};

} // namespace mainwindowtest
