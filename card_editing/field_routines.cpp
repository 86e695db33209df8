#include "card_editing/field_routines.h"

#include "card_editing/avatar_loading.h"
#include "card_editing/text_binding.h"
#include "card_window/edit_box.h"

namespace card_editing {

void runFieldRoutine(card_window::CardWindow &window, card_window::EditBox &field, const QByteArray &baseDirectory)
{
    const QString fieldName = field.objectName();
    if (const QStringView label = textBindingLabelOf(fieldName); !label.isEmpty())
        applyTextBinding(window, fieldName, label);
    else if (const QStringView box = avatarBindingBoxOf(fieldName); !box.isEmpty())
        loadAvatar(window, fieldName, box, baseDirectory);
}

} // namespace card_editing
