// The main window's text manager command and its hand-over of fields.

#include "app/Window.h"

#include "text_ui/TextManager.h"

void Window::textManager()
{
    if (!field)
        return;
    if (!textManagerTool) {
        textManagerTool = new TextManager(field, this);
        connect(textManagerTool, &TextManager::modified, this, [this] { activerSave(true); });
    }
    textManagerTool->setVisible(true);
}

void Window::updateTextManagerField()
{
    if (textManagerTool)
        textManagerTool->setField(field);
}
