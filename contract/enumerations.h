#pragma once

// The numbered kinds that cross between the program and its modules. The numbers are
// stored in every database (field types as decimal text, field flags as bits), so they
// never change.

#include <optional>

#include <QtGlobal>

#include "contract/conduvex_export.h"

// Field types. 10 and 16 were never assigned: a stored 10 or 16 is no known type.
enum TypeChamp : qint32 {
    ct_label = 0,
    ct_longitude = 1,
    ct_latitude = 2,
    ct_texte = 3,
    ct_boolean = 4,
    ct_double = 5,
    ct_long = 6,
    ct_date = 7,
    ct_image = 8,
    ct_textRTF = 9,
    ct_lscheck = 11,
    ct_lsitems = 12,
    ct_lsbotanistes = 13,
    ct_lslocalites = 14,
    ct_lstaxons = 15,
    ct_lsliens = 17,
};

// The field type of a stored code, or nothing for a code that is no field type (10, 16,
// anything out of range), so that readers switching on the type can tell it apart.
CONDUVEX_EXPORT std::optional<TypeChamp> toTypeChamp(qint32 code);

// The host menus a module may extend.
enum TypeMenu : qint32 {
    tp_fichier = 0,
    tp_print = 1,
    tp_view = 2,
    tp_selection = 3,
    tp_filtre = 4,
    tp_windows = 5,
};

// Display formats of the names the host gives modules.
enum fbotaniste : qint32 {
    fbnom = 0,
    fbInitiales = 1,
};

enum ftaxon : qint32 {
    ftnom = 0,
    ftauteurs = 1,
    ftnomEtauteurs = 2,
    ftfamille = 3,
    ftordre = 4,
};

enum fdetermination : qint32 {
    fdnomcomplet = 0,
    fdIDindividu = 1,
    fdIDtaxon = 2,
    fdIDbotaniste = 3,
    fddate = 4,
};

enum flocalite : qint32 {
    fllocalite = 0,
    fltypelocalite = 1,
    flcoordonnees = 2,
};

enum findividu : qint32 {
    fiCode = 0,
    fiIDlocalite = 1,
    fiIDParcelle = 2,
    fiIDDetermination = 3,
    fiCoordonneesXYZ = 4,
};

// Bits of a field's Flags, stored as they are in the structure table.
enum ChampFlags : qint32 {
    cf_User = 0x2,                 // defined by the user: only such fields may be deleted
    cf_NoAdd = 0x4,                // the list control hides its "add" command
    cf_NoEdit = 0x8,               // the list control hides its "edit" command
    cf_NoDelete = 0x10,            // the list control hides its "delete" command
    cf_Reorder = 0x20,             // list kept in its items' order, with "up" and "down" shown
    cf_Ordered = cf_Reorder,       // the name modules know the same bit by
    cf_SelectAll = 0x40,           // check lists: "select all" and "invert" shown
    cf_ChampMixteUnique = 0x4000,  // part of the module's combined unique key
    cf_ChampUnique = 0x8000,       // values unique in the module table
    cf_NotNull = 0x10000,          // refuses an empty value: the inverse of AllowNull
    cf_Interface = 0x20000,        // an interface link
    cf_NoDescripteur = 0x80000,    // items come from code only, never from the properties table
    cf_Marked = 0x200000,          // a working mark of the windows, cleared before storing
};

// The command-hiding bits that a field's MenuVisible sets and clears together.
inline constexpr qint32 MenuBits = cf_NoAdd | cf_NoEdit | cf_NoDelete;
