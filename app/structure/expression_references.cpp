/*
 * Rewrites or removes references to a former name in a module's display expression and stores the
 * result back in the module's registry slot.
 */
#include "structure/expression_references.h"

#include "common/text_helpers.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"

namespace structure {

void RenameReferences(const QString& module, const QString& former, const QString& newName)
{
    // The slot indexes TabAddins; a negative or out-of-range slot means the registry does not hold
    // the module.
    const qint16 slot = ColAddin.Item(module);
    // Without a former name every bracket would look like a reference to it.
    if (former.isEmpty() || slot < 0 || std::size_t(slot) >= TabAddins.size())
        return;
    const QString open = QStringLiteral("[");
    const QString close = QStringLiteral("]");
    const QString dot = QStringLiteral(".");
    const QString path = open + module + dot;
    QString expression = ModuleChampsLabel(module);
    // Example with module "M", former "Nom" and new "Titre": "[Nom]" becomes "[Titre]", "[Nom.X]"
    // becomes "[Titre.X]", "[M.Nom]" becomes "[M.Titre]".
    if (!newName.isEmpty()) {
        expression.replace(open + former + close, open + newName + close);
        expression.replace(open + former + dot, open + newName + dot);
        expression.replace(path + former + close, path + newName + close);
        expression.replace(path + former + dot, path + newName + dot);
    } else {
        expression.remove(open + former + close);
        expression.remove(path + former + close);
        // A path such as "[M.Nom.X]" is cut from "[M.Nom." through the next "]".
        expression = ReplaceBetween(expression, path + former + dot, close, QString());
    }
    TabAddins[std::size_t(slot)].ChampsLabel = expression;
}

} // namespace structure
