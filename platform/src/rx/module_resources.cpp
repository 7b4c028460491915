/*
 * Looks up a module's resource table and, in it, a dialog template by id. An unregistered handle,
 * a missing table and an unknown id all give nullptr.
 */
#include "cad/resources.h"
#include "rx/module_record.h"

namespace cad {

const ResourceTable* FindResourceTable(HINSTANCE instance) {
    if (!modules::IsRecord(instance)) return nullptr;
    return instance->resources;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, int id) {
    const ResourceTable* table = FindResourceTable(instance);
    if (!table || !table->dialogs) return nullptr;
    for (int i = 0; i < table->dialogCount; ++i)
        if (table->dialogs[i].id == id) return &table->dialogs[i];
    return nullptr;
}

}  // namespace cad
