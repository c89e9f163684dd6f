#pragma once

// What the toolbar and template tests share: the node keys of the fixture's records, the
// program's wizard answered by the test, a record's field by column, and a node checked
// as the user's click does.

#include <functional>
#include <memory>

#include "editor_fixture.h"
#include "models/model_services.h"

namespace recordeditortest {

inline const QString kHerbiers = QStringLiteral("Herbiers");
inline const QString k12 = QStringLiteral("12-Individus");
inline const QString k4 = QStringLiteral("4-Déterminations");
inline const QString k7 = QStringLiteral("7-Herbiers");

// Answers the program's wizard as the test says (not finished when it says nothing), and
// keeps the tab it was shown and that tab's first field.
class ScriptedWizard : public models::EntryWizard
{
public:
    ScriptedWizard() { m_previous = services::install<models::EntryWizard>(this); }
    ~ScriptedWizard() override { services::install<models::EntryWizard>(m_previous); }

    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        caption = tab.Caption;
        field = tab.Item(0);
        return answer && field ? answer(*field) : 0;
    }

    std::function<int(Cl_Edition&)> answer;
    QString caption;
    std::shared_ptr<Cl_Edition> field;

private:
    models::EntryWizard* m_previous = nullptr;
};

// A field of a record loaded in the editor, by column; null when none.
inline std::shared_ptr<Cl_Edition> field(recordeditor::Form7& editor, const QString& key, const QString& column)
{
    const auto set = editor.FieldSets().find(key);
    return set != editor.FieldSets().end() && set->second ? set->second->Item(column) : nullptr;
}

// Checks or unchecks a node as the user's click does.
inline void check(recordeditor::Form7& editor, const QString& key, bool checked)
{
    QTreeWidgetItem* item = FindNode(*editor.TreeView1(), key);
    ASSERT_TRUE(item) << key.toStdString();
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace recordeditortest
