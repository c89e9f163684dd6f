// The query window's Edit menu, the closing entries of its File menu, its Help menu and
// the statistics of its result.

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTabBar>

#include "common/list_helpers.h"
#include "images/controls/thumbnails.h"
#include "mapview/control/cartographie.h"
#include "platform/desktop/message_service.h"
#include "query/components/bulk_replace.h"
#include "query/components/result_grid.h"
#include "query/window/core/query_statistics.h"
#include "query/window/query_window.h"
#include "query/window/query_menus.h"
#include "query/window/result_views.h"
#include "registry/registry_accessors.h"
#include "registry/window_services.h"

namespace {

// The line break placed between copied grid rows and between copied file names.
const QString kCrLf = QStringLiteral("\r\n");

// Null when no host service is installed; each caller checks for null before use.
querywindow::QueryWindowHost* mainWindow()
{
    return services::isInstalled<querywindow::QueryWindowHost>() ? services::get<querywindow::QueryWindowHost>()
                                                                 : nullptr;
}

// Blanks and Tabs off both ends.
QString trimCells(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only spaces and tabs count as blanks, not line breaks: "\tA\tB\t" becomes "A\tB".
    const auto blank = [&text](qsizetype at) { return text.at(at) == QLatin1Char(' ') || text.at(at) == u'\t'; };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

// The identifiers typed by the user, whole numbers separated by "," or blanks, joined by
// ","; empty with the first item that is not one in *unread.
QString readIdentifiers(const QString& typed, QString* unread)
{
    // A run of commas and whitespace counts as one separator, so "1258, 1245  3154" gives three
    // items and ",," gives none.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList ids;
    for (const QString& item : typed.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        // Each item is read as a signed base-10 number and written back in its plain form, so
        // "007" becomes "7"; the first item that does not read, such as "12a", stops the whole
        // read.
        const qlonglong id = item.toLongLong(&ok);
        if (!ok) {
            *unread = item;
            return QString();
        }
        ids.append(QString::number(id));
    }
    return ids.join(QLatin1Char(','));
}

} // namespace

void Form1::mnuedition_Click(int Index)
{
    // Indexes with no case do nothing.
    switch (Index) {
    case 0:
        copyCurrent();
        break;
    case 1:
        copySelection();
        break;
    case 5:
        selectAllOfView();
        break;
    case 7:
        showReplaceDialog();
        break;
    case 8:
        openTypedIdentifiers();
        break;
    case 10:
        ShowStatistics();
        break;
    default:
        break;
    }
}

void Form1::copyCurrent()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared first, so a view with nothing to copy leaves it empty.
    clipboard->clear();
    const QString view = resultView();
    // In the data view the copied cell lies in the grid's current row, at m_currentColumn, the
    // column set by the last grid or header press.
    if (view == QLatin1String("data"))
        clipboard->setText(Requete1()->TextMatrix(Requete1()->Row(), m_currentColumn));
    else if (view == QLatin1String("picture") && m_views->Thumbnails1())
        clipboard->setImage(m_views->Thumbnails1()->SelPicture());
    else if (view == QLatin1String("map") && m_views->Cartographie1())
        clipboard->setImage(m_views->Cartographie1()->PictureView());
}

void Form1::copySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QString view = resultView();
    if (view == QLatin1String("data")) {
        QString text;
        const qint32 first = Requete1()->Row();
        const qint32 cols = Requete1()->Cols();
        // The selection is read as CountSel() consecutive rows starting at the current row: with
        // Row 3 and CountSel 2, rows 3 and 4 are copied.
        for (qint32 row = first; row < first + Requete1()->CountSel(); ++row) {
            for (qint32 col = 0; col < cols; ++col)
                text += Requete1()->TextMatrix(row, col) + QLatin1Char('\t');
            // The trim drops the tab added after the row's last cell. It runs over all the text so
            // far, which ends with this row, so earlier rows keep their line breaks.
            text = trimCells(text) + kCrLf;
        }
        clipboard->setText(text);
    } else if (view == QLatin1String("picture") && m_views->Thumbnails1()) {
        // The thumbnails report the selected files joined by ";", and each file is copied onto its
        // own line.
        clipboard->setText(m_views->Thumbnails1()->SelectedlsFiles().replace(QLatin1Char(';'), kCrLf));
    } else if (view == QLatin1String("map") && m_views->Cartographie1()) {
        clipboard->setImage(m_views->Cartographie1()->PictureView());
    }
}

void Form1::selectAllOfView()
{
    const QString view = resultView();
    if (view == QLatin1String("picture") && m_views->Thumbnails1())
        m_views->Thumbnails1()->SelectAll();
    else if (view == QLatin1String("data"))
        Requete1()->SelectAll();
}

void Form1::showReplaceDialog()
{
    Form4* dialog = BulkReplaceDialog();
    if (!dialog)
        return;
    // The dialog is linked to this window before it is shown.
    dialog->LinkForm1(this);
    dialog->show();
    dialog->raise();
}

void Form1::openTypedIdentifiers()
{
    const QString module = m_definition.QueryModule;
    const QString typed =
        desktop::InputBox(ModuleObjectName(module)
                              + QStringLiteral(": Editer une série d'objet. Inscrivez les ID séparés par une virgule "
                                               "(ex: 1258,1245,3154,...)"),
                          QStringLiteral("Edition d'une série de ID ") + module, QString())
            .trimmed();
    // A cancelled or blank answer does nothing.
    if (typed.isEmpty())
        return;
    QString unread;
    const QString ids = readIdentifiers(typed, &unread);
    // A single unreadable item stops the whole series, so no partial set of records is opened.
    if (!unread.isEmpty()) {
        desktop::MsgBox(QStringLiteral("« %1 » n'est pas un identifiant : aucune fiche n'est ouverte.").arg(unread),
                        desktop::vbExclamation + desktop::vbOKOnly, QStringLiteral("Edition d'une série de ID ") + module);
        return;
    }
    // Input made only of separators gives no identifiers and opens nothing.
    if (!ids.isEmpty())
        windows::ShowObjectProperties(module, ids, 0);
}

void Form1::mnuend_Click(int Index)
{
    // Entry 1 closes this form and entry 2 closes its top-level window; any other index does
    // nothing.
    if (Index == 1)
        close();
    else if (Index == 2)
        window()->close();
}

void Form1::mnuhelp_Click(int Index)
{
    // Help is answered by the main window; without one, the menu does nothing.
    if (querywindow::QueryWindowHost* main = mainWindow())
        main->mnuhelp_Click(Index);
}

void Form1::ShowStatistics()
{
    querywindow::QueryWindowHost* main = mainWindow();
    if (main)
        main->ProgressBarInit(true);
    // Distinct values are counted over CountRow() rows of the grid's recordset, and progress is
    // reported as a percentage.
    const std::shared_ptr<db::Recordset> rows = Requete1()->RecordSet();
    const query::QueryStatistics statistics =
        query::CountDistinctValues(rows.get(), Requete1()->CountRow(), [main](int percent) {
            if (main)
                main->ProgressBar(percent, QStringLiteral("Calcul des statistiques"));
        });
    // The progress bar is closed before the report box opens.
    if (main)
        main->ProgressBarInit(false);
    desktop::MsgBox(query::StatisticsReport(statistics), desktop::vbInformation,
                    QStringLiteral("Statistiques de la requête"));
}
