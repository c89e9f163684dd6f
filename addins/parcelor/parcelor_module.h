#pragma once

// The plot-inventories module "Inventaires": where an individual stands in a plot (the
// plot, its position on three axes, an identifier in the plot), who observed it and
// when. A host reads and sets the current inventory through its key.

#include <memory>

#include "common/plugin_module.h"

namespace parcelor {

class Parcelor : public addins::PluginModule
{
public:
    Parcelor();

    std::shared_ptr<Tabedition> GetTabEditions(qint16 ModeEdit, const std::shared_ptr<ChampEdition>& FromChamp = nullptr) override;

    // The module's own members are virtual: a host reaches them through this header,
    // across the library boundary, without linking the library.
    // The key ("ID Inventaires") of the module recordset's current record; 0 without
    // recordset, without a current record, or when it cannot be read.
    virtual qint32 IDcurrent() const;
    // Puts the module recordset on the inventory whose key is N; a key without record
    // leaves it past its last record, so that IDcurrent() then gives 0.
    virtual void setIDcurrent(qint32 N);

    // Asks the host to edit record IDitem of the module; answers an empty value.
    virtual Variant iedit(qint32& IDitem);
};

} // namespace parcelor
