// The main window's text manager command and its hand-over of fields.

#include "app/Window.h"

#include "script_ui/CommandeList.h"
#include "text_ui/TextManager.h"

void Window::textManager()
{
    if (!field)
        return;
    if (!textManagerTool) {
        textManagerTool = new TextManager(field, this);
        // The opcode lines show the texts they name: an edit, and the renumbering of a deletion, show there too.
        connect(textManagerTool, &TextManager::modified, this, [this] {
            activerSave(true);
            commandeList->refreshTexts();
        });
    }
    textManagerTool->setVisible(true);
}

void Window::updateTextManagerField()
{
    if (textManagerTool)
        textManagerTool->setField(field);
}
