#pragma once

// The photographs module "Images": one record per photograph of an individual, naming
// its image file or files, the date, the photographer, the quality and the plant parts
// shown. Besides the shared answers it keeps the key of the current photograph, answers
// the menu and summary events of a host, offers a folder dialog through the host's entry
// wizard, and turns a list of keys into HTML cards of the photographs.

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "common/plugin_module.h"
#include "contract/variant.h"

class QTemporaryDir;

namespace vistrel {

class SlideStore;

class Vistrel : public addins::PluginModule
{
public:
    Vistrel();
    // Removes the folder of the cards' slides with every slide in it.
    ~Vistrel() override;

    std::shared_ptr<Tabedition> GetTabEditions(qint16 ModeEdit, const std::shared_ptr<ChampEdition>& FromChamp = nullptr) override;
    bool RaiseEvents(const QString& sEvent, Variant& sArguments) override;

    // The module's own members are virtual: a host reaches them through this header,
    // across the library boundary, without linking the library.
    // The key ("ID Images") of the current photograph; 0 without recordset, without a
    // current record, or when it cannot be read.
    virtual qint32 IDimage() const;
    // Puts the module recordset on the photograph whose key is ID, unless it stands
    // there; a key without photograph leaves it past its last record.
    virtual void MoveToImage(qint32 ID);
    // The plant parts, entries 0 to 23; empty until the first GetTabEditions.
    const QStringList& lsOrganes() const { return m_lsOrganes; }

    // The module recordset: the one the host handed over, which a host may also set here.
    std::shared_ptr<db::Recordset>& rsImages = m_recordset;
    // Kept for a host; the module does not use them.
    QPointer<QObject> collViewver;
    QString cPathValides;

private:
    // The folder dialog: the list of image folders, ordered by the user in the wizard.
    void ChooseImageFolders();
    // The cards of the ","-separated keys, or nullopt when the list is empty or only spaces.
    std::optional<QString> PhotographCards(const QString& keys);
    // The card of the current record; its slide, when one is stored, is written to the
    // next numbered file of the object's own folder.
    QString Card(SlideStore& slides);
    // The file of the current slide number, its folder made at the first; empty when the
    // folder cannot be made.
    QString SlideFile();

    QStringList m_lsOrganes;
    // The image folders the dialog offers, ";"-separated, and those selected; the module
    // fills neither.
    QString m_cPathImages;
    QString m_cPathSelection;
    // Numbers the slide files of the cards, one per card, from 1 for each object.
    qint32 m_nImage = 0;
    // Readable by its owner alone, so that no other user's file is written through.
    std::unique_ptr<QTemporaryDir> m_slideFolder;
};

// A ";"-separated list as the two-dimensional items of a list field (one column, row 0
// the empty text, then one row per part), or Empty when the text holds only separators.
// The text is changed in place: each ";;" becomes ";" in one pass from the left, and
// the trailing separators go.
Variant SplitListString(QString& Text);

} // namespace vistrel
