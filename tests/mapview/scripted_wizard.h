#pragma once

// The entry wizard as the map's tests answer it: it notes the tab it was given (its start,
// mode, record, caption and fields), may change it, then leaves by the button chosen.

#include <QList>
#include <QString>

#include <functional>

#include "editing/fields.h"
#include "models/model_services.h"

namespace maptest {

class ScriptedWizard : public models::EntryWizard
{
public:
    ScriptedWizard() { m_previous = services::install<models::EntryWizard>(this); }
    ~ScriptedWizard() override { services::install<models::EntryWizard>(m_previous); }

    int CreateWizard(Cl_Editions& tab, int index, QWidget*) override
    {
        ++shown;
        startField = index;
        mode = tab.ModeEdit;
        item = tab.IDItem;
        caption = tab.Caption;
        fields.clear();
        for (const Cl_Editions::Field& f : tab.items())
            fields.append({f->Caption(), f->champ(), f->value().toDouble()});
        if (fill)
            fill(tab);
        return exitButton;
    }
    void CloseWizard() override { ++closed; }

    // A field's value where the tab was given, by column; 0 when none.
    double value(const char* column) const
    {
        for (const Seen& f : fields)
            if (f.column == QString::fromUtf8(column))
                return f.value;
        return 0;
    }

    struct Seen
    {
        QString caption;
        QString column;
        double value;
    };
    QList<Seen> fields;
    std::function<void(Cl_Editions&)> fill;
    int exitButton = models::kWizardFinished;
    int shown = 0;
    int closed = 0;
    int startField = -1;
    int mode = -1;
    qint32 item = -1;
    QString caption;

private:
    models::EntryWizard* m_previous = nullptr;
};

} // namespace maptest
