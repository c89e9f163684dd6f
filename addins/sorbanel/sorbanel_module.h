#pragma once

// The herbarium-specimens module "Herbiers": one record per specimen collected from an
// individual, with its collector, number and qualifier (unique together), the date, the
// number of parts and their state, notes, the label, the duplicates and the parts kept.
// While a record is entered it fills the collector, the date and the number of parts
// from what the user changes.

#include <memory>

#include "common/plugin_module.h"

namespace sorbanel {

class Sorbanel : public addins::PluginModule
{
public:
    Sorbanel();

    std::shared_ptr<Tabedition> GetTabEditions(qint16 ModeEdit, const std::shared_ptr<ChampEdition>& FromChamp = nullptr) override;
    // Applies the entry rules after the field at Index changed; always accepts (False).
    bool CancelEdition(const std::shared_ptr<Tabedition>& Tabedit, qint16& Index, qint16 state = 0) override;

    // The module's own members are virtual: a host reaches them through this header,
    // across the library boundary, without linking the library.
    // Asks the host to edit record IDitem of the module; answers an empty value.
    virtual Variant iedit(qint32& IDitem);
};

} // namespace sorbanel
